#include "CWindowKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

namespace {

bool IsField(const QObject* object) {
    return qobject_cast<const QAbstractSpinBox*>(object) != nullptr ||
           qobject_cast<const QLineEdit*>(object) != nullptr;
}

// The keys a number field (the kernel's B, C and parameters) types or edits with; every other
// key is the window's even while the field has the focus.
bool FieldUses(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers.testFlag(Qt::AltModifier) || modifiers.testFlag(Qt::MetaModifier)) {
        return true;  // left to the field and the platform
    }
    if (modifiers.testFlag(Qt::ControlModifier)) {
        switch (key.key()) {
            case Qt::Key_A:
            case Qt::Key_C:
            case Qt::Key_V:
            case Qt::Key_X:
            case Qt::Key_Y:
            case Qt::Key_Z:
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Backspace:
            case Qt::Key_Delete:
                return true;
            default:
                return false;
        }
    }
    const int code = key.key();
    if (code >= Qt::Key_0 && code <= Qt::Key_9) {
        return true;
    }
    switch (code) {
        case Qt::Key_Period:
        case Qt::Key_Comma:
        case Qt::Key_Minus:
        case Qt::Key_Plus:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
            return true;
        default:
            return false;
    }
}

}  // namespace

CWindowKeys::CWindowKeys(QWidget* window, QWindow* renderArea, Handler handler)
    : QObject(window), m_pWindow(window), m_pRenderArea(renderArea), m_Handler(std::move(handler)) {
    qApp->installEventFilter(this);
}

CWindowKeys::~CWindowKeys() {
    qApp->removeEventFilter(this);
}

bool CWindowKeys::IsOurs(QObject* watched) const {
    // A menu or another modal window (a file dialog, a message) has the keys to itself.
    if (QApplication::activePopupWidget() != nullptr) {
        return false;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != m_pWindow) {
        return false;
    }
    if (watched == m_pRenderArea) {
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    return widget != nullptr && widget->window() == m_pWindow;
}

void CWindowKeys::GiveKeysBack() {
    // The field takes what was typed and loses the focus.
    QWidget* focus = m_pWindow->focusWidget();
    if (focus != nullptr && IsField(focus)) {
        // Taken at once, whether or not a focus-out reaches the field.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus)) {
            spin->interpretText();
        }
        m_pWindow->setFocus(Qt::OtherFocusReason);
    }
}

bool CWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress && (watched == m_pRenderArea || watched == m_pWindow)) {
        // A click on the views or on the window's background ends typing into a field.
        if (IsOurs(watched)) {
            GiveKeysBack();
        }
        return false;
    }
    const bool press = type == QEvent::KeyPress;
    if ((!press && type != QEvent::KeyRelease) || !IsOurs(watched)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const bool field = IsField(watched);
    if (field) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape) {
            if (press) {
                GiveKeysBack();
            }
            return true;
        }
        if (FieldUses(*key)) {
            return false;
        }
    }
    const CKeyMap::Command command =
        press ? CKeyMap::CommandFor(key->key(), key->modifiers()) : CKeyMap::ReleaseFor(key->key());
    if (command.action == CKeyMap::Action::HoldB && key->isAutoRepeat()) {
        return true;  // a held key repeats; it is still the one hold
    }
    if (command.action != CKeyMap::Action::None) {
        m_Handler(command);
        return true;
    }
    if (!press) {
        return false;
    }
    if (watched == m_pRenderArea || field) {
        // The render area is a window of its own, and a field has no use for the key: the rest of
        // the keys (Escape, F11) are the main window's.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       static_cast<ushort>(key->count()));
        QApplication::sendEvent(m_pWindow, &copy);
        return true;
    }
    return false;
}
