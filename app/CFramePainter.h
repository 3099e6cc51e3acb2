#pragma once

#include <cstdint>

#include "CFrameHold.h"
#include "QuadTable.h"

class CGLSetup;
class CGLTexture;
class CPictureLoader;
class CViewArea;
class CViewLayout;
class ZoomNavigator;

// Draws the window's frame of views into the off-screen frame buffer at the render area's size,
// then the overlays that are for the eye (the texel grid, the probe's cross-hair), and reads the
// main view back without them. A frame that waits for a view computed off this thread shows the
// previous frame instead (CFrameHold).
class CFramePainter {
public:
    CFramePainter(CGLSetup& setup, CViewLayout& layout, CViewArea& area, CGLTexture& texture,
                  const ZoomNavigator& navigator, const CPictureLoader& picture);

    // The frame without its overlays; where it waits for a view, the previous frame, overlays and
    // all, which DrawOverlays then leaves as it is.
    void DrawPicture();
    void DrawOverlays();
    CFrameHold& Hold() { return m_Hold; }
    // The main view of the last frame as bottom-up BGR rows (16-bit rows when `wide`, false unless
    // the views are 16-bit), with or without the views' frame line; the frame is then shown as it
    // was. A view still computed is waited for and the frame drawn with it. False when there is
    // no frame to read.
    bool ReadMainView(std::uint8_t* out, bool wide, bool frame);

private:
    CGLSetup& m_Setup;
    CViewLayout& m_Layout;
    CViewArea& m_Area;
    CGLTexture& m_Texture;
    const ZoomNavigator& m_Navigator;
    const CPictureLoader& m_Picture;
    QuadTable m_FullQuad;
    CFrameHold m_Hold;
    bool m_bHeld = false;
};
