#include "CKeyMap.h"

CKeyMap::Command CKeyMap::CommandFor(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad sends the same keys as the main block, flagged; both work alike.
    modifiers &= ~Qt::KeypadModifier;
    const bool control = modifiers == Qt::ControlModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    Command command;
    if (control) {
        switch (key) {
            case Qt::Key_O:
                command.action = Action::Load;
                break;
            case Qt::Key_S:
                command.action = Action::Save;
                break;
            case Qt::Key_C:
                command.action = Action::Copy;
                break;
            default:
                break;
        }
        return command;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9 && plain) {
        command.action = Action::Method;
        command.button = kMethodButtons[static_cast<size_t>(key - Qt::Key_1)];
        return command;
    }
    switch (key) {
        case Qt::Key_F11:
            if (plain) {
                command.action = Action::FullScreen;
            }
            break;
        case Qt::Key_Tab:
            if (plain) {
                command.action = Action::Controls;
            }
            break;
        // "+" is a shifted key on many layouts, so Shift does not matter for the zoom keys.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            if (plain || shift) {
                command.action = Action::ZoomIn;
            }
            break;
        case Qt::Key_Minus:
            if (plain || shift) {
                command.action = Action::ZoomOut;
            }
            break;
        case Qt::Key_F:
            if (plain) {
                command.action = Action::Fit;
            }
            break;
        case Qt::Key_Home:
            if (plain) {
                command.action = Action::Reset;
            }
            break;
        case Qt::Key_P:
            if (plain) {
                command.action = Action::Probe;
            }
            break;
        case Qt::Key_G:
            if (plain) {
                command.action = Action::Grid;
            }
            break;
        case Qt::Key_R:
            if (plain) {
                command.action = Action::CurvePlot;
            }
            break;
        case Qt::Key_M:
            if (plain) {
                command.action = Action::Prefilter;
            }
            break;
        // Ctrl+S saves; S alone opens the scores.
        case Qt::Key_S:
            if (plain) {
                command.action = Action::Scores;
            }
            break;
        case Qt::Key_Q:
            if (plain) {
                command.action = Action::ReportCard;
            }
            break;
        case Qt::Key_K:
            if (plain || shift) {
                command.action = Action::StepKernel;
                command.step = shift ? -1 : 1;
            }
            break;
        case Qt::Key_T:
            if (plain) {
                command.action = Action::Tiles;
            }
            break;
        case Qt::Key_Space:
            if (plain) {
                command.action = Action::HoldB;
            }
            break;
        // Ctrl+C copies; C alone shows the clipped pixels.
        case Qt::Key_C:
            if (plain) {
                command.action = Action::ShowClipping;
            }
            break;
        case Qt::Key_L:
            if (plain) {
                command.action = Action::LinearLight;
            }
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (plain || shift) {
                command.action = Action::Pan;
                command.right = key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0;
                command.up = key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0;
                command.tenth = shift;
            }
            break;
        default:
            break;
    }
    return command;
}

CKeyMap::Command CKeyMap::ReleaseFor(int key) {
    Command command;
    if (key == Qt::Key_Space) {
        command.action = Action::HoldB;
        command.down = false;
    }
    return command;
}

CKeyMap::Texels CKeyMap::PanTexels(const Command& command, float width, float height,
                                   int pictureWidth, int pictureHeight) {
    const double across = command.tenth ? double(width) * pictureWidth / 10.0 : 1.0;
    const double down = command.tenth ? double(height) * pictureHeight / 10.0 : 1.0;
    return Texels{command.right * across, command.up * down};
}
