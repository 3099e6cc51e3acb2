#include "CFramePainter.h"

#include "CFrameBuffer.h"
#include "CGLSetup.h"
#include "CPictureLoader.h"
#include "CViewArea.h"
#include "CViewLayout.h"
#include "ZoomNavigator.h"

CFramePainter::CFramePainter(CGLSetup& setup, CViewLayout& layout, CViewArea& area,
                             CGLTexture& texture, const ZoomNavigator& navigator,
                             const CPictureLoader& picture)
    : m_Setup(setup),
      m_Layout(layout),
      m_Area(area),
      m_Texture(texture),
      m_Navigator(navigator),
      m_Picture(picture),
      m_Hold(setup, layout, area.Font()) {
    m_FullQuad.SetFullQuad();
}

void CFramePainter::DrawPicture() {
    // The screen's pixel ratio may have changed with the screen.
    m_Area.Sync();
    m_Area.FitFrame();
    m_Setup.BindFrame();
    m_Hold.Begin();
    m_Layout.DrawFrame(m_Texture, m_FullQuad, m_Navigator.Zoom(),
                       m_Area.Geometry(m_Picture.Width(), m_Picture.Height()));
    m_bHeld = m_Hold.End();
}

void CFramePainter::DrawOverlays() {
    if (m_bHeld) {
        return;
    }
    m_Layout.DrawOverlays(m_Area.Geometry(m_Picture.Width(), m_Picture.Height()));
}

bool CFramePainter::ReadMainView(std::uint8_t* out, bool wide, bool frame) {
    if (m_Setup.Frame() == nullptr || !m_Setup.MakeCurrent() ||
        (wide && m_Setup.Frame()->ColourFormat() != GL_RGBA16)) {
        return false;
    }
    if (m_Hold.Computing()) {
        m_Hold.Wait();
        DrawPicture();
        DrawOverlays();
    }
    const int width = m_Layout.MainWidth();
    const int height = m_Layout.MainHeight();
    const auto read = [this, out, wide, width, height] {
        return wide ? m_Setup.Frame()->ReadBgr16(0, 0, width, height, out)
                    : m_Setup.Frame()->ReadBgr(0, 0, width, height, out);
    };
    if (!m_Layout.HasOverlays() && frame) {
        return read();
    }
    // The grid and the cross-hair are for the eye, not for the saved or copied picture: the same
    // frame is drawn again without them (and without the frame line where it is not wanted) for
    // the read, then it is drawn as shown again.
    m_Layout.SetFrameLine(frame);
    DrawPicture();
    const bool done = read();
    if (!frame) {
        m_Layout.SetFrameLine(true);
        DrawPicture();
    }
    DrawOverlays();
    return done;
}
