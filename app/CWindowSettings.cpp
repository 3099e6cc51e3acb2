#include "CWindowSettings.h"

#include <algorithm>

namespace {

const QString kLoadFolder = QStringLiteral("dialogs/loadFolder");
const QString kSaveFolder = QStringLiteral("dialogs/saveFolder");
const QString kMethod = QStringLiteral("view/method");
const QString kPosition = QStringLiteral("window/position");

}  // namespace

CWindowSettings::CWindowSettings() : m_pStore(std::make_unique<QSettings>()) {}

CWindowSettings::CWindowSettings(std::unique_ptr<QSettings> store) : m_pStore(std::move(store)) {}

CWindowSettings::~CWindowSettings() = default;

QString CWindowSettings::LoadFolder() const {
    return m_pStore->value(kLoadFolder).toString();
}

void CWindowSettings::SetLoadFolder(const QString& folder) {
    m_pStore->setValue(kLoadFolder, folder);
}

QString CWindowSettings::SaveFolder() const {
    return m_pStore->value(kSaveFolder).toString();
}

void CWindowSettings::SetSaveFolder(const QString& folder) {
    m_pStore->setValue(kSaveFolder, folder);
}

unsigned CWindowSettings::Method() const {
    bool ok = false;
    const unsigned id = m_pStore->value(kMethod).toUInt(&ok);
    // Only a method button counts; anything else in the file is ignored.
    return ok && id >= 1001 && id <= 1008 ? id : 0;
}

void CWindowSettings::SetMethod(unsigned buttonId) {
    m_pStore->setValue(kMethod, buttonId);
}

std::optional<QPoint> CWindowSettings::Position() const {
    const QVariant value = m_pStore->value(kPosition);
    if (!value.isValid() || !value.canConvert<QPoint>()) {
        return std::nullopt;
    }
    return value.toPoint();
}

void CWindowSettings::SetPosition(QPoint position) {
    m_pStore->setValue(kPosition, position);
}

bool CWindowSettings::IsReachable(const QRect& frame, const QList<QRect>& screens) {
    const QRect grip(frame.x(), frame.y(), frame.width(), kGripHeight);
    for (const QRect& screen : screens) {
        const QRect common = grip.intersected(screen);
        if (common.width() >= std::min(kGripWidth, frame.width()) &&
            common.height() >= std::min(kGripHeight / 2, frame.height())) {
            return true;
        }
    }
    return false;
}
