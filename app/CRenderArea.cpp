/*
 * Passes a window's GL and input events on to callbacks set by its owner, testing each callback
 * first so that an unset one is skipped. CWidgetSurface lends the same window's context to drawing
 * code and copies finished frames into the window.
 */
#include "CRenderArea.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include "CFrameBuffer.h"

CRenderArea::CRenderArea() : QOpenGLWindow(QOpenGLWindow::NoPartialUpdate) {}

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
    if (onMouse) {
        onMouse(event->position(), event->buttons(), event->modifiers());
    }
}

void CRenderArea::mousePressEvent(QMouseEvent* event) {
    if (onMouse) {
        onMouse(event->position(), event->buttons(), event->modifiers());
    }
}

void CRenderArea::mouseReleaseEvent(QMouseEvent* event) {
    // With a menu callback set, a right-button release opens the menu instead of reaching onMouse,
    // which has seen the press but gets no release.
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
        onWheel(WheelDelta(*event), event->position(), event->modifiers());
    }
    event->accept();
}

bool CRenderArea::event(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        if (onLeave) {
            onLeave();
        }
    }
    // Leave is only observed here; the base class still has to receive each event, or painting and
    // input would stop.
    return QOpenGLWindow::event(event);
}

int CRenderArea::WheelDelta(const QWheelEvent& event) {
    // Some systems turn a wheel held with Shift into a sideways scroll.
    const QPoint delta = event.angleDelta();
    // With Shift, a delta of (120, 0) gives 120; without it the same delta gives 0. (0, -120)
    // gives -120 either way.
    return delta.y() == 0 && event.modifiers().testFlag(Qt::ShiftModifier) ? delta.x() : delta.y();
}

bool CWidgetSurface::MakeCurrent() {
    // The context is null until the window has been initialized. makeCurrent() returns nothing, so
    // success is read from the context that is current afterwards.
    QOpenGLContext* context = m_pArea->context();
    if (context == nullptr) {
        return false;
    }
    m_pArea->makeCurrent();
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
    // The window's size is in logical units: 1008 x 600 at a ratio of 1.5 fills 1512 x 900 device
    // pixels.
    const qreal ratio = m_pArea->devicePixelRatio();
    frame.BlitTo(m_pArea->defaultFramebufferObject(), qRound(m_pArea->width() * ratio),
                 qRound(m_pArea->height() * ratio));
}
