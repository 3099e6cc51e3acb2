#pragma once

#include <functional>

#include "CKeyMap.h"

class CCompareControl;
class CCurveArea;
class CKernelControl;
class CPinnedPoint;
class CProbePin;
class CViewInput;
class CViewLayout;
class CViewOptions;
class CViewPointer;
class CWindowDialogs;
class CWindowLayout;
class QButtonGroup;
class QWidget;

// What the window-wide keys do: each command of the key table (CKeyMap) carried out by the part
// of the window it belongs to. The navigation's keys come first; a key that opens a dialog opens
// it once the key's own handling is over, since the dialog runs an event loop of its own.
class CKeyCommands {
public:
    // The parts of the window the keys act on.
    struct Parts {
        CViewInput& input;
        const CViewPointer& pointer;
        CProbePin& pin;
        CPinnedPoint& pinnedPoint;
        CViewLayout& layout;
        CViewOptions& options;
        CWindowDialogs& dialogs;
        QButtonGroup* methods;
        CCurveArea* curve;
        CKernelControl* kernels;
        CCompareControl* compare;
        CWindowLayout* windowLayout;
    };
    // What the window itself does for a key.
    struct Hooks {
        std::function<void()> repaint;
        std::function<void()> load;
        std::function<void()> save;
        std::function<void()> copy;
        std::function<void()> scores;
        std::function<void()> reportCard;
    };

    CKeyCommands(QWidget* window, const Parts& parts, Hooks hooks);

    void Run(const CKeyMap::Command& command);

private:
    // Runs `action` once the key's handling is over.
    void Later(std::function<void()> action);

    QWidget* m_pWindow;
    Parts m_Parts;
    Hooks m_Hooks;
};
