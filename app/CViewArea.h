#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

#include "CFrameComposer.h"
#include "RenderAreaLayout.h"

class CGLFont;
class CGLSetup;
class CViewLayout;
class QWindow;
class ZoomNavigator;

// The render area's size in frame pixels, handed to everything that depends on it: the views are
// drawn at the screen's device pixels (one view pixel one screen pixel on a high-density screen),
// the frame buffer follows the area, the navigator and the layout take the main view's size, the
// labels' glyphs are drawn at the screen's scale and pointer positions are turned into frame
// pixels.
class CViewArea {
public:
    CViewArea(QWindow* area, CGLSetup& setup, ZoomNavigator& navigator, CViewLayout& layout,
              CGLFont& font);

    // Takes the area's current size in device pixels; true when it changed.
    bool Sync();
    // Makes the frame buffer the area's size, and the labels' glyphs the screen's size; needs the
    // context current.
    void FitFrame();
    // The frame's geometry for a picture of that size.
    FrameGeometry Geometry(int pictureWidth, int pictureHeight) const;
    // A position in the area's own (device-independent) pixels as a frame pixel, y downward.
    QPoint ToFrame(QPointF position) const;
    // The area's size in frame pixels.
    QSize FrameSize() const { return {m_Layout.areaWidth, m_Layout.areaHeight}; }
    const RenderAreaLayout& Layout() const { return m_Layout; }
    // The labels' font.
    CGLFont& Font() const { return m_Font; }

private:
    QWindow* m_pArea;
    CGLSetup& m_Setup;
    ZoomNavigator& m_Navigator;
    CViewLayout& m_Views;
    CGLFont& m_Font;
    RenderAreaLayout m_Layout;
};
