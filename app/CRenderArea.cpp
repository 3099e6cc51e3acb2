#include "CRenderArea.h"

#include <QOpenGLContext>

#include "CFrameBuffer.h"

CRenderArea::CRenderArea(QWidget* parent) : QOpenGLWidget(parent) {
    setMouseTracking(true);
    // The frame covers every pixel; nothing needs erasing beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CRenderArea::initializeGL() {
    if (onInitialize) {
        onInitialize();
    }
}

void CRenderArea::paintGL() {
    ++m_nFramesPainted;
    if (onPaint) {
        onPaint();
    }
}

bool CWidgetSurface::MakeCurrent() {
    m_pArea->makeCurrent();
    QOpenGLContext* context = m_pArea->context();
    return context != nullptr && QOpenGLContext::currentContext() == context;
}

void CWidgetSurface::DoneCurrent() { m_pArea->doneCurrent(); }

void* CWidgetSurface::GetProcAddress(const char* name) {
    QOpenGLContext* context = m_pArea->context();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

void CWidgetSurface::Present(CFrameBuffer& frame) {
    const qreal ratio = m_pArea->devicePixelRatioF();
    frame.BlitTo(m_pArea->defaultFramebufferObject(), qRound(m_pArea->width() * ratio),
                 qRound(m_pArea->height() * ratio));
}
