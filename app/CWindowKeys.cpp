#include "CWindowKeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <QWindow>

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
    // A field being typed into (the kernel's B and C) needs its digits, minus sign and arrows.
    if (qobject_cast<QAbstractSpinBox*>(widget) != nullptr ||
        qobject_cast<QLineEdit*>(widget) != nullptr) {
        return false;
    }
    return widget != nullptr && widget->window() == m_pWindow;
}

bool CWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if ((!press && event->type() != QEvent::KeyRelease) || !IsOurs(watched)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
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
    if (watched == m_pRenderArea) {
        // The render area is a window of its own; the rest of its keys (Escape, F1) are the
        // main window's.
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       static_cast<ushort>(key->count()));
        QApplication::sendEvent(m_pWindow, &copy);
        return true;
    }
    return false;
}
