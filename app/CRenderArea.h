#pragma once

#include <QOpenGLWidget>
#include <functional>

#include "CGLSetup.h"

// The render area: a 1008 x 600 OpenGL widget whose context the window draws with. It handles no
// mouse input itself, so moves and the wheel reach the window as over any static area.
class CRenderArea : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit CRenderArea(QWidget* parent);

    // Called once the widget's context exists and is current (before the window first shows).
    std::function<void()> onInitialize;
    // Called for every frame the widget paints.
    std::function<void()> onPaint;

    int FramesPainted() const { return m_nFramesPainted; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int, int) override {}

private:
    int m_nFramesPainted = 0;
};

// The render area's context as the surface CGLSetup draws with; frames are shown by blitting
// the off-screen frame into the widget, scaled to the screen's device pixels.
class CWidgetSurface : public IGLSurface {
public:
    explicit CWidgetSurface(CRenderArea* area) : m_pArea(area) {}

    bool MakeCurrent() override;
    void DoneCurrent() override;
    void* GetProcAddress(const char* name) override;
    void Present(CFrameBuffer& frame) override;
    void Release() override {}

private:
    CRenderArea* m_pArea;
};
