#include "CDraftDecode.h"

#include <QTimer>

#include "CStatusText.h"
#include "CWindowSettings.h"
#include "DraftReduction.h"
#include "RegionGeometry.h"

CDraftDecode::CDraftDecode(QWidget* parent, CWindowSettings& settings, Redecode redecode)
    : QCheckBox(QStringLiteral("Draft decode"), parent),
      m_Settings(settings),
      m_Redecode(std::move(redecode)) {
    setObjectName(QStringLiteral("draftDecode"));
    setGeometry(kPlace);
    setToolTip(QStringLiteral(
        "Draft decode: a JPEG the view shrinks 2, 4 or 8 times is decoded reduced by that much "
        "as it loads, which is quicker and takes less memory; the views then draw the reduced "
        "texels, not the picture's own. Zoomed in past it, the picture is decoded again"));
    setChecked(m_Settings.DraftDecode());
    connect(this, &QCheckBox::toggled, this, [this](bool on) { Apply(on); });
}

void CDraftDecode::Apply(bool on) {
    m_Settings.SetDraftDecode(on);
    // Off, the picture shown is the picture's own again.
    if (!on && m_Shown.reduction > 1) {
        DecodeAgain();
    }
}

std::function<int(std::int32_t, std::int32_t)> CDraftDecode::Hook(const NativePath& file,
                                                                  const ZoomWindow& zoom,
                                                                  int viewWidth, int viewHeight) {
    m_pAsked = std::make_shared<Asked>();
    m_Loading = file;
    if (!isChecked()) {
        return {};
    }
    // On the decoding thread, once the header is read.
    return
        [asked = m_pAsked, zoom, viewWidth, viewHeight](std::int32_t width, std::int32_t height) {
            const RegionGeometry geometry(width, height, viewWidth, viewHeight);
            // The navigator keeps the window's fractions and constrains them to the new picture.
            const double texelsPerPixel = 1.0 / geometry.PixelsPerTexel(geometry.Constrained(zoom));
            const int reduction = DraftReduction::For(texelsPerPixel);
            asked->width = width;
            asked->height = height;
            asked->reduction = reduction;
            return reduction;
        };
}

void CDraftDecode::Loaded(int width, int height) {
    const NativePath file = m_Loading;
    const int reduction = m_pAsked ? m_pAsked->reduction.load() : 1;
    // Only the JPEG band decoder reduces; another format's picture comes at its own size.
    if (reduction > 1 && m_pAsked && width < m_pAsked->width.load()) {
        m_Shown = {reduction, m_pAsked->width.load(), m_pAsked->height.load(), file};
    } else {
        m_Shown = {1, width, height, file};
    }
    m_pAsked.reset();
    m_bPending = false;
    m_bGaveUp = false;
}

void CDraftDecode::LoadEnded() {
    m_pAsked.reset();
    if (m_bPending) {
        // The decode again did not come: the reduced texels stay, and the status says so.
        m_bPending = false;
        m_bGaveUp = true;
    }
}

bool CDraftDecode::Magnifies(const ZoomWindow& zoom, int viewWidth) const {
    if (m_Shown.reduction <= 1 || viewWidth <= 0) {
        return false;
    }
    const double texelsPerPixel = double(zoom.width) * m_Shown.width / viewWidth;
    return texelsPerPixel < m_Shown.reduction;
}

void CDraftDecode::FrameDrawn(const ZoomWindow& zoom, int viewWidth) {
    if (!m_bGaveUp && Magnifies(zoom, viewWidth)) {
        DecodeAgain();
    }
}

void CDraftDecode::DecodeAgain() {
    if (m_bPending || m_bGaveUp) {
        return;
    }
    m_bPending = true;
    // Loading runs its own event loop: not from inside a frame or a click.
    QTimer::singleShot(0, this, [this] {
        // A copy: the load replaces what is shown.
        const NativePath file = m_Shown.file;
        m_Redecode(file);
    });
}

QString CDraftDecode::StatusPart(int reduction, int ownWidth, int ownHeight, bool magnified) {
    if (reduction <= 1) {
        return {};
    }
    return QStringLiteral("draft decode 1/%1 of %2 x %3%4: not the kernel on its own texels")
        .arg(reduction)
        .arg(ownWidth)
        .arg(ownHeight)
        .arg(magnified ? QStringLiteral(", MAGNIFIED") : QString());
}

void CDraftDecode::Describe(StatusInfo& info) const {
    info.draft = StatusPart(m_Shown.reduction, m_Shown.width, m_Shown.height, m_bGaveUp);
}

CProbeReadout::Result CDraftDecode::Marked(CProbeReadout::Result result) const {
    for (ProbeReading& reading : result.readings) {
        reading.draftReduction = m_Shown.reduction;
    }
    return result;
}
