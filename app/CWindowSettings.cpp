/*
 * Keeps what the window remembers between runs in a QSettings store and turns it back into typed
 * values. Setters write what they are given; the checks are in the getters, where a missing or
 * unusable value yields a default, an empty result or 0 rather than an error. MethodToRestore,
 * FittingSize and ReachablePosition go further and weigh the stored value against this run's
 * shaders and screens. They are the ones to use when the window is set up, the plain getters
 * giving only what was stored.
 */
#include "CWindowSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "InterpolationType.h"

namespace {

// The part before the slash is the group in the store. These words are the stored format: after a
// key is changed, the value under the old one is no longer found.
const QString kLoadFolder = QStringLiteral("dialogs/loadFolder");
const QString kSaveFolder = QStringLiteral("dialogs/saveFolder");
const QString kMethod = QStringLiteral("view/method");
const QString kCompareMode = QStringLiteral("compare/mode");
const QString kCompareA = QStringLiteral("compare/methodA");
const QString kCompareB = QStringLiteral("compare/methodB");
const QString kCompareDivider = QStringLiteral("compare/divider");
const QString kCompareGain = QStringLiteral("compare/gain");
const QString kCompareSigned = QStringLiteral("compare/signed");
const QString kPosition = QStringLiteral("window/position");
const QString kSize = QStringLiteral("window/size");
const QString kMoreKernel = QStringLiteral("view/moreKernel");
const QString kMoreKernelBlur = QStringLiteral("view/moreKernelBlur");
const QString kMoreKernelTaper = QStringLiteral("view/moreKernelTaper");
const QString kTiles = QStringLiteral("view/tiles");
const QString kPrefilter = QStringLiteral("view/prefilter");
const QString kDraftDecode = QStringLiteral("view/draftDecode");
const QString kSaveFrame = QStringLiteral("save/frame");
const QString kBackground = QStringLiteral("view/background");
const QString kLinearLight = QStringLiteral("view/linearLight");
const QString kShowClipping = QStringLiteral("view/showClipping");
// The "More kernels" entry beside the method group.
constexpr unsigned kMoreKernelsButton = 1015;

}  // namespace

// A default QSettings takes its place from the application's organisation and application names,
// so these must be set before this runs.
CWindowSettings::CWindowSettings() : m_pStore(std::make_unique<QSettings>()) {}

// Takes over a store made by the caller, which then decides where the values lie.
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
    // 0 stands for nothing usable: 1005 and 1015 come back as they are, while 1009, a word or a
    // missing key give 0.
    const unsigned id = m_pStore->value(kMethod).toUInt(&ok);
    // Only a method button counts; anything else in the file is ignored.
    return ok && ((id >= 1001 && id <= 1008) || id == kMoreKernelsButton) ? id : 0;
}

void CWindowSettings::SetMethod(unsigned buttonId) {
    m_pStore->setValue(kMethod, buttonId);
}

ColourSettings CWindowSettings::Colour() const {
    // Only the words QSettings writes for a bool count; anything else is off.
    const auto on = [this](const QString& key) {
        // A bool set in this run also converts to the text "true", so it reads the same before and
        // after the store is written. A "1" counts as off here, though toBool would take it.
        return m_pStore->value(key).toString() == QStringLiteral("true");
    };
    return ColourSettings{on(kLinearLight), on(kShowClipping)};
}

void CWindowSettings::SetColour(const ColourSettings& colour) {
    m_pStore->setValue(kLinearLight, colour.linearLight);
    m_pStore->setValue(kShowClipping, colour.showClipping);
}

CompareSettings CWindowSettings::Compare() const {
    CompareSettings settings;
    // Gives the fallback when the value is missing, is no integer or fails `valid`; it does not
    // clamp to the nearest allowed value.
    const auto integer = [this](const QString& key, int fallback, auto valid) {
        bool ok = false;
        const int value = m_pStore->value(key).toInt(&ok);
        return ok && valid(value) ? value : fallback;
    };
    const auto method = [](int value) { return value >= 0 && value < InterpolationType::kCount; };
    // The range test relies on Off being the lowest and Difference the highest enumerator; a mode
    // added outside them would be dropped on reading.
    settings.mode =
        static_cast<CompareMode>(integer(kCompareMode, int(settings.mode), [](int value) {
            return value >= int(CompareMode::Off) && value <= int(CompareMode::Difference);
        }));
    // A fixed method is kept as its number, a family kernel by its name with blur and taper.
    const auto choice = [&](const QString& key, const MethodChoice& fallback) {
        // The fallback of -1 marks "no fixed method". A stored 0 is returned at once; text, or a
        // number from kCount up, goes on to the parser, whose result counts only if it is a family
        // kernel.
        const MethodChoice fixed = integer(key, -1, method);
        if (fixed.Type() >= 0) {
            return fixed;
        }
        const MethodParse parsed = ParseMethodKey(m_pStore->value(key).toString().toStdString());
        return parsed.method && parsed.method->IsFamily() ? *parsed.method : fallback;
    };
    settings.methodA = choice(kCompareA, settings.methodA);
    settings.methodB = choice(kCompareB, settings.methodB);
    // A stored 8 is not rounded to a neighbour but gives the default gain.
    settings.gain = integer(kCompareGain, settings.gain, [](int value) {
        return value == 1 || value == 4 || value == 16 || value == 64;
    });
    bool ok = false;
    const double divider = m_pStore->value(kCompareDivider).toDouble(&ok);
    // A NaN fails both comparisons, so it too leaves the default divider.
    if (ok && divider >= 0.0 && divider <= 1.0) {
        settings.divider = divider;
    }
    settings.signedDifference = m_pStore->value(kCompareSigned, false).toBool();
    return settings;
}

void CWindowSettings::SetCompare(const CompareSettings& settings) {
    m_pStore->setValue(kCompareMode, int(settings.mode));
    for (const auto& [key, method] :
         {std::pair{kCompareA, settings.methodA}, std::pair{kCompareB, settings.methodB}}) {
        // Compare tells the two forms apart by whether the value reads as an integer, so a
        // family's key must not look like one.
        if (method.IsFamily()) {
            m_pStore->setValue(key, QString::fromStdString(method.Key()));
        } else {
            m_pStore->setValue(key, method.Type());
        }
    }
    m_pStore->setValue(kCompareDivider, settings.divider);
    m_pStore->setValue(kCompareGain, settings.gain);
    m_pStore->setValue(kCompareSigned, settings.signedDifference);
}

unsigned CWindowSettings::MethodToRestore(bool shadersUsable) const {
    const unsigned method = Method();
    // A negative type means the button has no fixed method; it is tested before Info, which is
    // asked only for real types.
    const int type = InterpolationType::TypeOfButton(method);
    // The family's kernels are drawn by shaders too.
    const bool needsShaders = (type >= 0 && InterpolationType::Info(type).shaderResource != 0) ||
                              method == kMoreKernelsButton;
    // Button 1002 is not restored even with working shaders. Without them, a method passes only if
    // its Info names no shader resource, and the "More kernels" button does not pass.
    return method != 1002 && (shadersUsable || !needsShaders) ? method : 0;
}

::Background CWindowSettings::Background() const {
    // The view handed to FromName points into this array, so it has to be a named variable that
    // outlives the call. An unknown name gives the checker.
    const QByteArray name = m_pStore->value(kBackground).toString().toLatin1();
    return Backgrounds::FromName(
               std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
        .value_or(Background::Checker);
}

void CWindowSettings::SetBackground(::Background background) {
    const std::string_view name = Backgrounds::Name(background);
    m_pStore->setValue(kBackground,
                       QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

QString CWindowSettings::MoreKernel() const {
    const QString name = m_pStore->value(kMoreKernel).toString();
    // Parsed only to check it: the name is returned as stored, or empty when no kernel has it.
    return kernels::ParseKernelName(name.toStdString()).kernel ? name : QString();
}

void CWindowSettings::SetMoreKernel(const QString& name) {
    m_pStore->setValue(kMoreKernel, name);
}

std::optional<kernels::KernelFamily> CWindowSettings::MoreKernelFamily() const {
    auto kernel = kernels::ParseKernelName(MoreKernel().toStdString()).kernel;
    if (!kernel) {
        return std::nullopt;
    }
    // Both ends are allowed, and a value outside gives the fallback, not the nearest end.
    // nextafter turns the taper's open upper end into a closed one: for a radius of 3, a stored
    // 2.9 is kept, while 3.0 gives 0.
    const auto number = [this](const QString& key, double fallback, double least, double most) {
        bool ok = false;
        const double value = m_pStore->value(key).toDouble(&ok);
        return ok && value >= least && value <= most ? value : fallback;
    };
    using kernels::KernelFamily;
    const double blur =
        number(kMoreKernelBlur, 1.0, KernelFamily::kMinBlur, KernelFamily::kMaxBlur);
    // A taper lies below the radius.
    const double taper =
        number(kMoreKernelTaper, 0.0, 0.0, std::nextafter(kernel->BaseRadius(), 0.0));
    return kernel->WithBlur(blur).WithTaper(taper);
}

void CWindowSettings::SetMoreKernel(const kernels::KernelFamily& kernel) {
    // Name, blur and taper belong together, as MoreKernelFamily builds one kernel from the three.
    SetMoreKernel(QString::fromStdString(kernel.Name()));
    m_pStore->setValue(kMoreKernelBlur, kernel.Blur());
    m_pStore->setValue(kMoreKernelTaper, kernel.Taper());
}

bool CWindowSettings::Prefilter() const {
    return m_pStore->value(kPrefilter, false).toBool();
}

void CWindowSettings::SetPrefilter(bool on) {
    m_pStore->setValue(kPrefilter, on);
}

bool CWindowSettings::DraftDecode() const {
    return m_pStore->value(kDraftDecode, false).toBool();
}

void CWindowSettings::SetDraftDecode(bool on) {
    m_pStore->setValue(kDraftDecode, on);
}

bool CWindowSettings::SaveFrame() const {
    // On unless stored otherwise, where Prefilter and DraftDecode are off by default.
    return m_pStore->value(kSaveFrame, true).toBool();
}

void CWindowSettings::SetSaveFrame(bool on) {
    m_pStore->setValue(kSaveFrame, on);
}

QStringList CWindowSettings::Tiles() const {
    const QStringList names = m_pStore->value(kTiles).toStringList();
    // Only the count is checked here: six or eight names give an empty list, and seven are
    // returned without looking at what they say.
    return names.size() == 7 ? names : QStringList();
}

void CWindowSettings::SetTiles(const QStringList& names) {
    m_pStore->setValue(kTiles, names);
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

std::optional<QSize> CWindowSettings::Size() const {
    const QVariant value = m_pStore->value(kSize);
    // QSize calls a size valid when neither side is negative, so 0 x 0 passes here and is raised
    // to the minimum in FittingSize.
    if (!value.isValid() || !value.canConvert<QSize>() || !value.toSize().isValid()) {
        return std::nullopt;
    }
    return value.toSize();
}

void CWindowSettings::SetSize(QSize size) {
    m_pStore->setValue(kSize, size);
}

std::optional<QSize> CWindowSettings::FittingSize(QSize minimum) const {
    const std::optional<QSize> size = Size();
    if (!size) {
        return std::nullopt;
    }
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Starts at -1 x -1 and takes the larger value for width and height separately. Screens of
        // 1920 x 1080 and 1080 x 1920 give 1920 x 1920, which may be no screen's own size.
        largest = largest.expandedTo(screen->availableGeometry().size());
    }
    // With those screens a stored 2500 x 900 becomes 1920 x 900. Without a screen the bound stays
    // invalid and the size is left alone. The minimum comes last, so it holds even on a smaller
    // screen.
    QSize fitted = largest.isValid() ? size->boundedTo(largest) : *size;
    return fitted.expandedTo(minimum);
}

std::optional<QPoint> CWindowSettings::ReachablePosition(QSize size) const {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        screens.push_back(screen->availableGeometry());
    }
    const std::optional<QPoint> position = Position();
    // `size` should be the one the window will really have, since the width decides how much of
    // its top edge lies on a screen.
    if (position && IsReachable(QRect(*position, size), screens)) {
        return position;
    }
    return std::nullopt;
}

bool CWindowSettings::IsReachable(const QRect& frame, const QList<QRect>& screens) {
    // Only the top strip of the frame counts, because that is where a window is taken hold of to
    // move it. A window whose lower part alone is on a screen is not reachable.
    const QRect grip(frame.x(), frame.y(), frame.width(), kGripHeight);
    for (const QRect& screen : screens) {
        const QRect common = grip.intersected(screen);
        // A single screen has to show enough; pieces on two screens are not added up. Half the
        // grip's height will do, and a frame smaller than the limits needs only its own width or
        // height. A strip off the screen intersects to an empty rectangle and fails.
        if (common.width() >= std::min(kGripWidth, frame.width()) &&
            common.height() >= std::min(kGripHeight / 2, frame.height())) {
            return true;
        }
    }
    return false;
}
