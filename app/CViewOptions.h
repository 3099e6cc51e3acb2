#pragma once

#include <functional>

#include "CKeyMap.h"

class CBackgroundChoice;
class CColourControl;
class CGLSetup;
class CPrefilterBox;
class CViewLayout;
class CWindowSettings;
class QWidget;
struct StatusInfo;

// The column of switches under the Zoom buttons that change how every view is drawn: "Linear
// light" and "Show clipping" (CColourControl), "Prefilter" (CPrefilterBox) and "Background"
// (CBackgroundChoice). Builds them on the window, starts them once the driver is known, takes
// their keys and gives the status line their part, so the window only wires it in.
class CViewOptions {
public:
    // `repaint` redraws the window; `statusChanged` brings the status line up to date.
    CViewOptions(QWidget* window, CViewLayout& layout, CGLSetup& setup, CWindowSettings& settings,
                 const std::function<void()>& repaint,
                 const std::function<void()>& statusChanged);

    // Once the context is up: what the driver can draw, and the switches as they were left.
    void Start(bool shadersUsable);
    // L, C and M: true when the key was one of them.
    bool OnKey(CKeyMap::Action action);
    void Describe(StatusInfo& info) const;
    // The GL objects of the colour stages, with the context current, after the views.
    void Delete();

    CPrefilterBox* Prefilter() const { return m_pPrefilter; }

private:
    CColourControl* m_pColour = nullptr;
    CPrefilterBox* m_pPrefilter = nullptr;
    CBackgroundChoice* m_pBackground = nullptr;
};
