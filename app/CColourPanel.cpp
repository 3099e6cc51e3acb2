/*
 * Presents two check boxes as one ColourSettings value: a click or a toggle() on either box sends
 * the state of both. SetSettings and SetUnavailable are silent, because they block the boxes'
 * signals. Both also leave a disabled box unchecked, so a switch declared unavailable is not
 * reported as on.
 */
#include "CColourPanel.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace {

const QString kLinearLightTip = QStringLiteral(
    "Interpolate in linear light: texels decoded from sRGB before they are weighed,\n"
    "results encoded back (L key)");
const QString kClippingTip = QStringLiteral(
    "Paint pixels whose result lay above 1 before clamping magenta, below 0 cyan;\n"
    "the status line counts them (C key)");

}  // namespace

CColourPanel::CColourPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("colourPanel"));
    // Tall enough to hold the second row: 22 + 20 = 42 pixels.
    setGeometry(kX, kY, kWidth, kRowStep + kRowHeight);
    m_pLinearLight = new QCheckBox(QStringLiteral("Linear light"), this);
    m_pLinearLight->setObjectName(QStringLiteral("linearLight"));
    m_pLinearLight->setGeometry(0, 0, kWidth, kRowHeight);
    m_pLinearLight->setToolTip(kLinearLightTip);
    m_pClipping = new QCheckBox(QStringLiteral("Show clipping"), this);
    m_pClipping->setObjectName(QStringLiteral("showClipping"));
    m_pClipping->setGeometry(0, kRowStep, kWidth, kRowHeight);
    m_pClipping->setToolTip(kClippingTip);
    for (QCheckBox* box : {m_pLinearLight, m_pClipping}) {
        // The keys work wherever the focus is; a box must not keep Space or the arrows.
        box->setFocusPolicy(Qt::NoFocus);
        connect(box, &QCheckBox::toggled, this, [this] { emit settingsChanged(Settings()); });
    }
}

ColourSettings CColourPanel::Settings() const {
    return ColourSettings{m_pLinearLight->isChecked(), m_pClipping->isChecked()};
}

void CColourPanel::SetSettings(const ColourSettings& settings) {
    const QSignalBlocker linear(m_pLinearLight);
    const QSignalBlocker clipping(m_pClipping);
    // A remembered switch is dropped when its box is disabled, so SetUnavailable must run before
    // this.
    m_pLinearLight->setChecked(settings.linearLight && m_pLinearLight->isEnabled());
    m_pClipping->setChecked(settings.showClipping && m_pClipping->isEnabled());
}

void CColourPanel::SetUnavailable(const QString& linearLightReason, const QString& clippingReason) {
    const auto apply = [](QCheckBox* box, const QString& reason, const QString& tip) {
        // Without the blocker the uncheck below would send settingsChanged in the middle of
        // setting up.
        const QSignalBlocker blocker(box);
        box->setEnabled(reason.isEmpty());
        box->setToolTip(reason.isEmpty() ? tip : reason);
        // Only switching off is done here: a box that becomes available again stays unchecked
        // until it is set.
        if (!reason.isEmpty()) {
            box->setChecked(false);
        }
    };
    apply(m_pLinearLight, linearLightReason, kLinearLightTip);
    apply(m_pClipping, clippingReason, kClippingTip);
}
