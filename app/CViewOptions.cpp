/*
 * Puts the drawing switches on the window and hands each call to the control concerned, so the
 * window needs to know only this class. Construct it first, then call Start once the GL context is
 * up, because what the driver can do decides which switches are usable; Delete releases the colour
 * control's GL objects at the end. The same repaint callback goes to all three controls, while the
 * status line is refreshed only by the colour one.
 */
#include "CViewOptions.h"

#include "CBackgroundChoice.h"
#include "CColourControl.h"
#include "CColourPanel.h"
#include "CGLTexture.h"
#include "CPrefilterBox.h"

CViewOptions::CViewOptions(QWidget* window, CViewLayout& layout, CGLSetup& setup,
                           CWindowSettings& settings, const std::function<void()>& repaint,
                           const std::function<void()>& statusChanged) {
    // The widgets and controls are the window's children; Qt deletes them with it.
    m_pColour = new CColourControl(new CColourPanel(window), layout, setup, settings,
                                   [repaint, statusChanged] {
                                       repaint();
                                       statusChanged();  // a count no longer shown goes at once
                                   });
    m_pPrefilter = new CPrefilterBox(window, layout, settings, repaint);
    m_pBackground = new CBackgroundChoice(window, layout, settings, repaint);
}

void CViewOptions::Start(bool shadersUsable) {
    // Prefiltering is told about two separate abilities, shaders and mipmaps; the colour stages
    // depend on shaders alone.
    m_pPrefilter->Start(shadersUsable, CGLTexture::CanBuildMipmaps());
    m_pColour->Start(shadersUsable);
}

bool CViewOptions::OnKey(CKeyMap::Action action) {
    switch (action) {
        case CKeyMap::Action::Prefilter:
            m_pPrefilter->Toggle();
            return true;
        case CKeyMap::Action::LinearLight:
            m_pColour->ToggleLinearLight();
            return true;
        case CKeyMap::Action::ShowClipping:
            m_pColour->ToggleClipping();
            return true;
        default:
            // False leaves the action free for the caller to try elsewhere.
            return false;
    }
}

void CViewOptions::Describe(StatusInfo& info) const {
    m_pColour->Describe(info);
}

void CViewOptions::Delete() {
    m_pColour->Delete();
}
