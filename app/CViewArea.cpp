/*
 * Turns the area's size into device pixels and keeps what depends on it in step. Sync stores the
 * new layout and hands it to the navigator and the views. FitFrame compares the frame buffer with
 * that stored layout, so a new size reaches the buffer only after Sync has taken it.
 */
#include "CViewArea.h"

#include <QWindow>
#include <cmath>

#include "CFrameBuffer.h"
#include "CGLFont.h"
#include "CGLSetup.h"
#include "CViewLayout.h"
#include "ZoomNavigator.h"

CViewArea::CViewArea(QWindow* area, CGLSetup& setup, ZoomNavigator& navigator, CViewLayout& layout,
                     CGLFont& font)
    : m_pArea(area), m_Setup(setup), m_Navigator(navigator), m_Views(layout), m_Font(font) {}

bool CViewArea::Sync() {
    const qreal ratio = m_pArea->devicePixelRatio();
    // Rounded to the nearest pixel: 801 wide at a ratio of 1.25 is 1001.25, so 1001.
    const int width = static_cast<int>(std::lround(m_pArea->width() * ratio));
    const int height = static_cast<int>(std::lround(m_pArea->height() * ratio));
    // An empty area keeps the last usable layout and counts as no change.
    if (width <= 0 || height <= 0) {
        return false;
    }
    const RenderAreaLayout layout = RenderAreaLayout::For(width, height);
    if (layout == m_Layout) {
        return false;
    }
    m_Layout = layout;
    m_Navigator.SetArea(layout);
    m_Views.SetMainSize(layout.mainWidth, layout.mainHeight);
    return true;
}

void CViewArea::FitFrame() {
    const double ratio = m_pArea->devicePixelRatio();
    if (ratio != m_Font.Scale()) {
        m_Font.SetScale(ratio);
        // Existing glyph lists are rebuilt for the new scale; without any, only the scale is
        // stored.
        if (m_Font.HasLists()) {
            m_Font.CreateFontLists();
        }
    }
    const CFrameBuffer* frame = m_Setup.Frame();
    if (frame != nullptr &&
        (frame->Width() != m_Layout.areaWidth || frame->Height() != m_Layout.areaHeight)) {
        m_Setup.ResizeFrame(m_Layout.areaWidth, m_Layout.areaHeight);
    }
}

FrameGeometry CViewArea::Geometry(int pictureWidth, int pictureHeight) const {
    FrameGeometry geometry;
    geometry.mainWidth = m_Layout.mainWidth;
    geometry.mainHeight = m_Layout.mainHeight;
    geometry.overview = m_Layout.overview;
    geometry.pictureWidth = pictureWidth;
    geometry.pictureHeight = pictureHeight;
    return geometry;
}

QPoint CViewArea::ToFrame(QPointF position) const {
    // toPoint rounds each coordinate: 10.5 at a ratio of 1.5 is 15.75, so frame pixel 16.
    return (position * m_pArea->devicePixelRatio()).toPoint();
}
