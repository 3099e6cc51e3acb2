/*
 * Carries out one key command at a time. Run offers it to the view input first; only a command
 * declined there reaches the switch, which passes it to the parts of the window or to a hook.
 * Actions queued through Later start after Run has returned, the others are called directly. The
 * parts are kept as references and pointers, so they have to outlive this object.
 */
#include "CKeyCommands.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTimer>

#include "CCompareControl.h"
#include "CCurveArea.h"
#include "CKernelControl.h"
#include "CPinnedPoint.h"
#include "CProbePin.h"
#include "CViewInput.h"
#include "CViewLayout.h"
#include "CViewOptions.h"
#include "CViewPointer.h"
#include "CWindowDialogs.h"
#include "CWindowLayout.h"

CKeyCommands::CKeyCommands(QWidget* window, const Parts& parts, Hooks hooks)
    : m_pWindow(window), m_Parts(parts), m_Hooks(std::move(hooks)) {}

void CKeyCommands::Later(std::function<void()> action) {
    // A zero timer fires once control is back in the event loop. With the window as context, the
    // action is dropped if the window is destroyed first.
    QTimer::singleShot(0, m_pWindow, std::move(action));
}

void CKeyCommands::Run(const CKeyMap::Command& command) {
    using Action = CKeyMap::Action;
    if (m_Parts.input.Key(command, m_Parts.pointer.Pointer())) {
        m_Hooks.repaint();
        return;
    }
    switch (command.action) {
        case Action::Help:
            Later([this] { m_Parts.dialogs.KeysHelp(); });
            break;
        case Action::GoTo:
            Later([this] { m_Parts.dialogs.GoTo(); });
            break;
        case Action::Method:
            // button() gives null for a number the group doesn't hold, and the key then does
            // nothing.
            if (QAbstractButton* button = m_Parts.methods->button(int(command.button))) {
                button->click();  // does nothing while disabled
            }
            break;
        case Action::Load:
            Later(m_Hooks.load);
            break;
        case Action::Save:
            Later(m_Hooks.save);
            break;
        case Action::Copy:
            m_Hooks.copy();
            break;
        case Action::Probe:
            m_Parts.pin.Toggle(m_Parts.pointer.Pointer());
            m_Parts.pinnedPoint.Keep();
            m_Hooks.repaint();
            break;
        case Action::Grid:
            m_Parts.layout.SetGrid(!m_Parts.layout.ShowsGrid());
            m_Hooks.repaint();
            break;
        case Action::CurvePlot:
            m_Parts.curve->TogglePlot();
            break;
        case Action::Scores:
            Later(m_Hooks.scores);
            break;
        case Action::ReportCard:
            Later(m_Hooks.reportCard);
            break;
        case Action::StepKernel:
            m_Parts.kernels->Step(command.step);
            break;
        case Action::Tiles:
            Later([this] { m_Parts.dialogs.Tiles(); });
            break;
        case Action::HoldB:
            // Press and release of Space both arrive here, told apart by `down`: true from the
            // table, false from ReleaseFor.
            m_Parts.compare->Hold(command.down);
            break;
        case Action::FullScreen:
            m_Parts.windowLayout->ToggleFullScreen();
            break;
        case Action::Controls:
            m_Parts.windowLayout->SetControlsShown(!m_Parts.windowLayout->ControlsShown());
            break;
        default:
            // Takes every action without a case above, such as Prefilter or LinearLight.
            m_Parts.options.OnKey(command.action);
            break;
    }
}
