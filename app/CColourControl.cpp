/*
 * Routes the panel's two switches into the layout and the stored settings, then asks for a frame.
 * Nothing is applied until Start has run with a current context, since it creates the colour
 * stages and learns what can be drawn. After that, box clicks and the toggle methods share one
 * path, through the panel's signal to Apply. Delete takes the stages away again while the context
 * is still current.
 */
#include "CColourControl.h"

#include <QCheckBox>

#include "CColourPanel.h"
#include "CGLSetup.h"
#include "CStatusText.h"
#include "CViewColourStages.h"
#include "CViewLayout.h"
#include "CWindowSettings.h"

CColourControl::CColourControl(CColourPanel* panel, CViewLayout& layout, CGLSetup& setup,
                               CWindowSettings& settings, std::function<void()> repaint)
    : QObject(panel),
      m_pPanel(panel),
      m_Layout(layout),
      m_GLSetup(setup),
      m_WindowSettings(settings),
      m_Repaint(std::move(repaint)) {
    connect(m_pPanel, &CColourPanel::settingsChanged, this,
            [this](const ColourSettings& colour) { Apply(colour); });
}

CColourControl::~CColourControl() = default;

void CColourControl::Start(bool shadersUsable) {
    const auto lookup = [this](const char* name) { return m_GLSetup.ResolveEntryPoint(name); };
    m_pStages = std::make_unique<CViewColourStages>(lookup);
    m_Layout.SetColourStages(m_pStages.get());
    // Availability comes before SetSettings, which leaves a disabled box unchecked whatever was
    // remembered.
    m_pPanel->SetUnavailable(CViewColourStages::WhyNoLinearLight(lookup),
                             CViewColourStages::WhyNoClipping(lookup, shadersUsable));
    m_bStarted = true;
    // SetSettings blocks the boxes' signals, so Apply has to be called by hand below.
    m_pPanel->SetSettings(m_WindowSettings.Colour());
    // What could not be restored is off, and is remembered so.
    Apply(m_pPanel->Settings());
}

void CColourControl::ToggleLinearLight() {
    if (m_pPanel->LinearLightBox()->isEnabled()) {
        m_pPanel->LinearLightBox()->toggle();
    }
}

void CColourControl::ToggleClipping() {
    if (m_pPanel->ClippingBox()->isEnabled()) {
        m_pPanel->ClippingBox()->toggle();
    }
}

const ColourSettings& CColourControl::Settings() const {
    return m_Layout.Colour();
}

void CColourControl::Describe(StatusInfo& info) const {
    info.clippedPixels = m_Layout.ClippedPixels();
}

void CColourControl::Delete() {
    // The layout was given a raw pointer to the stages, so it is cleared before they are
    // destroyed.
    m_Layout.SetColourStages(nullptr);
    if (m_pStages) {
        m_pStages->Delete();
        m_pStages.reset();
    }
}

void CColourControl::Apply(const ColourSettings& settings) {
    if (!m_bStarted) {
        return;
    }
    m_Layout.SetColour(settings);
    m_WindowSettings.SetColour(settings);
    m_Repaint();
}
