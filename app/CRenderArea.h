#pragma once

#include <QOpenGLWindow>
#include <functional>

#include "CGLSetup.h"

class QWheelEvent;
class QWidget;

// The render area: a native OpenGL window (1008 x 600 at the main window's first size), embedded
// in the main window, that presents its frames by swapping buffers. A native window rather than a
// widget composed into the window through Qt's shader-based compositor: the program must keep
// running on a driver without any shader support, where that compositor cannot work. Input is
// handed to the main window. No tooltip covers the views: the keys are listed by F1.
class CRenderArea : public QOpenGLWindow {
    Q_OBJECT
public:
    CRenderArea();

    // Called once the context exists and is current.
    std::function<void()> onInitialize;
    // Called for every frame painted.
    std::function<void()> onPaint;
    // Mouse moves and presses, at positions relative to the render area (y downward).
    std::function<void(QPointF, Qt::MouseButtons, Qt::KeyboardModifiers)> onMouse;
    // Wheel notches: the vertical angle delta, at a position relative to the render area, with
    // the modifiers held (Ctrl zooms about the pointer, Shift by a factor of 2).
    std::function<void(int delta, QPointF, Qt::KeyboardModifiers)> onWheel;
    // The pointer left the render area.
    std::function<void()> onLeave;

    // The notches of a wheel event, vertical, or sideways where Shift turned them.
    static int WheelDelta(const QWheelEvent& event);
    // A request for the window menu at a global position.
    std::function<void(QPoint globalPosition)> onContextMenu;

protected:
    void initializeGL() override;
    void paintGL() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
};

// The render area's context as the surface CGLSetup draws with; frames are shown by blitting
// the off-screen frame into the window, scaled to the screen's device pixels.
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
