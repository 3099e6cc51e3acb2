/*
 * Hands the window's GL and input events to callbacks, skipping those not set, and runs the
 * tooltip by hand with a single-shot timer. The surface at the end lends the same window's context
 * to the renderer and puts finished frames into the window.
 */
#include "CRenderArea.h"

#include <QCursor>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QToolTip>
#include <QWheelEvent>

#include "CFrameBuffer.h"

CRenderArea::CRenderArea() : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate) {
    m_ToolTipTimer.setSingleShot(true);
    m_ToolTipTimer.setInterval(700);
    connect(&m_ToolTipTimer, &QTimer::timeout, this, [this] { ShowToolTip(); });
}

void CRenderArea::ShowToolTip() {
    if (!m_ToolTip.isEmpty()) {
        QToolTip::showText(QCursor::pos(), m_ToolTip);
        m_bToolTipShown = true;
    }
}

void CRenderArea::initializeGL() {
    if (onInitialize) {
        onInitialize();
    }
}

void CRenderArea::paintGL() {
    if (onPaint) {
        onPaint();
    }
}

void CRenderArea::mouseMoveEvent(QMouseEvent* event) {
    // Once the tooltip has been shown, moves hide it and no longer start the timer. The flag stays
    // set until the pointer leaves, which limits it to one showing per visit.
    if (m_bToolTipShown) {
        QToolTip::hideText();
    } else if (event->buttons() == Qt::NoButton) {
        m_ToolTipTimer.start();  // restarted by every move: shown when the pointer rests
    }
    if (onMouse) {
        onMouse(event->position(), event->buttons(), event->modifiers());
    }
}

void CRenderArea::mousePressEvent(QMouseEvent* event) {
    m_ToolTipTimer.stop();
    if (onMouse) {
        onMouse(event->position(), event->buttons(), event->modifiers());
    }
}

void CRenderArea::mouseReleaseEvent(QMouseEvent* event) {
    // With a menu handler set, a right-button release goes to it alone and onMouse does not see
    // it.
    if (event->button() == Qt::RightButton && onContextMenu) {
        onContextMenu(event->globalPosition().toPoint());
        return;
    }
    if (onMouse) {
        onMouse(event->position(), event->buttons(), event->modifiers());
    }
}

void CRenderArea::wheelEvent(QWheelEvent* event) {
    if (onWheel) {
        onWheel(event->angleDelta().y(), event->position(), event->modifiers());
    }
    event->accept();
}

bool CRenderArea::event(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        m_ToolTipTimer.stop();
        m_bToolTipShown = false;
        if (onLeave) {
            onLeave();
        }
    }
    // The base class must still get the event, Leave included: it dispatches to the mouse, wheel
    // and paint handlers above.
    return QOpenGLWindow::event(event);
}

bool CWidgetSurface::MakeCurrent() {
    QOpenGLContext* context = m_pArea->context();
    if (context == nullptr) {
        return false;
    }
    m_pArea->makeCurrent();
    // makeCurrent() returns nothing, so success is told by asking which context is current now.
    return QOpenGLContext::currentContext() == context;
}

void CWidgetSurface::DoneCurrent() {
    if (m_pArea->context() != nullptr) {
        m_pArea->doneCurrent();
    }
}

void* CWidgetSurface::GetProcAddress(const char* name) {
    QOpenGLContext* context = m_pArea->context();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

void CWidgetSurface::Present(CFrameBuffer& frame) {
    // The window's size is in device-independent pixels but its framebuffer is in device pixels:
    // at a ratio of 1.5, 1008 x 600 becomes 1512 x 900.
    const qreal ratio = m_pArea->devicePixelRatio();
    frame.BlitTo(m_pArea->defaultFramebufferObject(), qRound(m_pArea->width() * ratio),
                 qRound(m_pArea->height() * ratio));
}
