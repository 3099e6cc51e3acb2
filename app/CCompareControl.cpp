/*
 * Holds the comparison's live settings and passes them to the layout, asking for a frame after
 * each change. Panel changes come in through Apply, the flicker's turns through Tick, the held key
 * through Hold and divider drags through Mouse. Measuring is separate from drawing: FrameDrawn
 * notes what the last frame showed, and a later Measure reads the figures if that differs from
 * what was measured before. Describe then copies methods and figures into the status line.
 */
#include "CCompareControl.h"

#include "CComparePanel.h"
#include "CGLSetup.h"
#include "CStatusText.h"
#include "CViewLayout.h"
#include "CWindowSettings.h"
#include "CompareText.h"
#include "InterpolationType.h"

namespace {

QString Caption(const MethodChoice& method) {
    return QString::fromStdString(method.Caption());
}

}  // namespace

bool CCompareControl::Drawn::operator==(const Drawn& other) const {
    return zoom.x == other.zoom.x && zoom.y == other.zoom.y && zoom.width == other.zoom.width &&
           zoom.height == other.zoom.height && texture == other.texture &&
           methodA == other.methodA && methodB == other.methodB;
}

// The panel is the QObject parent and so deletes this object; the layout, setup and settings are
// held by reference and must outlive it.
CCompareControl::CCompareControl(CComparePanel* panel, CViewLayout& layout, CGLSetup& setup,
                                 CWindowSettings& settings, std::function<void()> repaint)
    : QObject(panel),
      m_pPanel(panel),
      m_Layout(layout),
      m_GLSetup(setup),
      m_WindowSettings(settings),
      m_Repaint(std::move(repaint)) {
    m_FlickerTimer.setInterval(CFlicker::PeriodMs());
    connect(&m_FlickerTimer, &QTimer::timeout, this, [this] { Tick(); });
}

void CCompareControl::Start(bool shadersAvailable) {
    // Connected before the panel is filled, so that a change of methods made by
    // SetShadersAvailable arrives here. SetSettings sends nothing, which is why Apply is called
    // once more at the end.
    connect(m_pPanel, &CComparePanel::settingsChanged, this,
            [this](const CompareSettings& settings) { Apply(settings); });
    m_pPanel->SetSettings(m_WindowSettings.Compare());
    // Greying a chosen method out chooses the fixed-function pair, and says so through the signal.
    m_pPanel->SetShadersAvailable(shadersAvailable);
    Apply(m_pPanel->Settings());
}

void CCompareControl::Apply(const CompareSettings& settings) {
    const bool flickerBefore = m_Settings.mode == CompareMode::Flicker;
    m_Settings = settings;
    const bool flicker = m_Settings.mode == CompareMode::Flicker;
    if (flicker != flickerBefore) {
        m_Flicker.SetActive(flicker);
    }
    // The phase comes from m_Flicker, whatever the incoming settings say.
    m_Settings.showingB = m_Flicker.ShowingB();
    // Calling start() on a running QTimer restarts its period, so a change of gain during the
    // flicker must leave the timer alone.
    if (m_Flicker.Alternates() != m_FlickerTimer.isActive()) {
        m_Flicker.Alternates() ? m_FlickerTimer.start() : m_FlickerTimer.stop();
    }
    m_WindowSettings.SetCompare(m_Settings);
    m_GLSetup.MakeCurrent();
    m_Layout.SetCompare(m_Settings);
    m_Repaint();
}

void CCompareControl::Tick() {
    if (m_Flicker.Tick()) {
        m_Settings.showingB = m_Flicker.ShowingB();
        m_Layout.SetCompare(m_Settings);
        m_Repaint();
    }
}

void CCompareControl::Hold(bool down) {
    const bool changed = m_Flicker.Hold(down);
    // Checked apart from `changed`, so the turns can stop or resume even when the side on view
    // stays the same.
    if (m_Flicker.Alternates() != m_FlickerTimer.isActive()) {
        // The turns start again a whole period after the release.
        m_Flicker.Alternates() ? m_FlickerTimer.start() : m_FlickerTimer.stop();
    }
    if (changed) {
        m_Settings.showingB = m_Flicker.ShowingB();
        m_Layout.SetCompare(m_Settings);
        m_Repaint();
    }
}

CSplitDivider::Result CCompareControl::Mouse(QPoint point, bool leftDown) {
    const CSplitDivider::Result result =
        m_Divider.Mouse(point, leftDown, m_Settings.mode == CompareMode::Split, m_Settings.divider,
                        m_Layout.MainWidth(), m_Layout.MainHeight());
    if (result.moved) {
        m_Settings.divider = result.divider;
        m_Layout.SetCompare(m_Settings);
        m_Repaint();
    }
    if (result.taken && !leftDown) {
        // Kept once the drag ends, not on every move.
        m_WindowSettings.SetCompare(m_Settings);
    }
    return result;
}

void CCompareControl::FrameDrawn(const ZoomWindow& zoom, unsigned texture) {
    if (!IsComparing()) {
        m_Drawn.reset();
        return;
    }
    // Region, texture and methods identify what was measured. Mode, gain and divider are left out,
    // so changing those alone does not call for a new measurement.
    m_Drawn = Drawn{zoom, texture, m_Settings.methodA, m_Settings.methodB};
}

bool CCompareControl::Measure() {
    // The cheap tests come first, so the context is made current only when there is something to
    // measure.
    if (!m_Drawn || m_Drawn == m_Measured || !m_GLSetup.MakeCurrent()) {
        return false;
    }
    CompareStats stats;
    // On failure m_Stats and m_Measured keep their old values, and the next call tries again.
    if (!m_Layout.LastCompareStats(stats)) {
        return false;
    }
    m_Stats = stats;
    m_Measured = m_Drawn;
    return true;
}

std::optional<CompareStats> CCompareControl::Figures() const {
    // While the region moves the last figures stand until the next measurement; those of another
    // pair of methods never do.
    if (!IsComparing() || !m_Measured || m_Measured->methodA != m_Settings.methodA ||
        m_Measured->methodB != m_Settings.methodB) {
        return std::nullopt;
    }
    return m_Stats;
}

bool CCompareControl::FiguresCurrent() const {
    // Two empty optionals compare equal, so m_Drawn is tested first; otherwise nothing drawn and
    // nothing measured would count as current.
    return IsComparing() && m_Drawn && m_Measured == m_Drawn;
}

void CCompareControl::Describe(StatusInfo& info, std::optional<QPoint> pointer) const {
    if (!IsComparing()) {
        return;
    }
    info.comparing = true;
    info.methodA = Caption(m_Settings.methodA);
    info.methodB = Caption(m_Settings.methodB);
    info.compare = Figures();
    if (m_ReferenceFigures) {
        info.referenceFigures = m_ReferenceFigures(m_Settings.methodA, m_Settings.methodB);
    }
    // The width is widened before the multiplication, so the product is formed in 64 bits.
    info.comparedPixels = std::int64_t(m_Layout.MainWidth()) * m_Layout.MainHeight();
    if (info.overView && pointer) {
        info.method = CompareText::ShownAt(m_Settings, pointer->x(), m_Layout.MainWidth());
    }
}
