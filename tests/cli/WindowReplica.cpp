/*
 * Replays the window's steps on the context that CGLSetup owns. Start must come first: it uploads
 * the start picture and builds the view that the other calls change. Loading, method clicks and
 * zoom changes alter the texture, layout and navigator, and SaveImage draws one frame from that
 * state and writes it out. Methods that touch GL make the context current first.
 */
#include "WindowReplica.h"

#include <memory>

#include "CFrameBuffer.h"
#include "CFrameComposer.h"
#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CGLSetup.h"
#include "CImageIO.h"
#include "CImageLoadJob.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"

// The layout keeps addresses of the texture, zoom quad and font, so m_Layout must stay declared
// after them; the hook's `this` is also why a replica cannot be copied.
WindowReplica::WindowReplica(CGLSetup* setup)
    : m_pSetup(setup),
      m_Layout(
          CViewLayout::Hooks{
              [](int resource) -> IFragmentProgram* { return CGLSLShader::FromResource(resource); },
              [this](GLint filter) { m_Texture.SetParameter(GL_TEXTURE_MAG_FILTER, filter); },
              {}},
          &m_Texture, &m_Navigator.ZoomQuad(), &m_Font) {}

// GL objects are deleted here, while the context is current, so the setup must outlive the
// replica.
WindowReplica::~WindowReplica() {
    m_pSetup->MakeCurrent();
    m_Layout.DeleteViews();
    m_Layout.DeleteCurrentShader();
    m_Font.DeleteFontLists();
    m_Texture.DeleteTexture();
}

bool WindowReplica::Start() {
    m_pSetup->MakeCurrent();
    {
        CImageIO io;
        std::unique_ptr<std::uint8_t[]> pixels;
        io.LoadBmpResource(129, m_nImageWidth, m_nImageHeight, pixels, false);
        if (!m_Texture.CreateTexture(m_nImageWidth, m_nImageHeight, pixels.get(), GL_BGR,
                                     GL_RGB8)) {
            return false;
        }
    }
    m_FullQuad.SetFullQuad();
    m_Navigator.SetPicture(m_nImageWidth, m_nImageHeight);
    m_Navigator.Reset();
    std::wstring missing;
    // The result is held back until the view is built; a missing entry point or glyph makes Start
    // return false only at the end.
    const bool entryPoints = CGLExtension::GetInstance().LoadEntryPoints(
        [this](const char* name) { return m_pSetup->ResolveEntryPoint(name); }, missing);
    const bool glyphs = m_Font.CreateFontLists();
    m_Layout.SetMagFilter(GL_LINEAR);
    m_Layout.SetImageSize(m_nImageWidth, m_nImageHeight);
    m_Layout.CreateSingleView();
    return entryPoints && glyphs;
}

bool WindowReplica::LoadPicture(const QString& path) {
    ImageLoadLimits limits;
    m_pSetup->MakeCurrent();
    limits.maxSide = CGLTexture::MaxTextureSize();
    CImageLoadJob job(path, limits);
    CImageLoadJob::Result result = job.TakeResult();
    if (!result.ok || !result.buffer.pixels) {
        return false;
    }
    const int width = result.buffer.width;
    const int height = result.buffer.height;
    // The new picture goes into a separate texture, so a failure up to here leaves the old picture
    // and its size in place.
    CGLTexture incoming;
    if (!CGLTexture::CanHold(width, height, GL_RGB8) ||
        !incoming.CreateTexture(width, height, result.buffer.pixels.get(), GL_BGR, GL_RGB8)) {
        return false;
    }
    result.buffer.pixels.reset();
    m_Texture.Swap(incoming);
    // After the swap `incoming` holds the old picture's texture, which is freed here.
    incoming.DeleteTexture();
    m_nImageWidth = width;
    m_nImageHeight = height;
    m_Navigator.SetPicture(width, height);
    // The filter belongs to the texture object, so the swapped-in one needs it set again.
    if (m_Layout.InterpolationType() != InterpolationType::kLinear) {
        m_Texture.SetParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    m_Layout.SetImageSize(width, height);
    return true;
}

void WindowReplica::ClickMethod(unsigned buttonId) {
    m_pSetup->MakeCurrent();
    m_Layout.OnInterpolationType(buttonId);
}

void WindowReplica::SetZoomWindow(const ZoomWindow& zoom) {
    m_Navigator.SetZoomWindow(zoom);
}

void WindowReplica::SetRegion(double x, double y, float width) {
    m_Navigator.SetRegion(x, y, width);
}

bool WindowReplica::SaveImage(const QString& path) {
    m_pSetup->MakeCurrent();
    m_pSetup->BindFrame();
    FrameGeometry geometry;
    geometry.pictureWidth = m_nImageWidth;
    geometry.pictureHeight = m_nImageHeight;
    CFrameComposer::DrawFrame(m_Layout.Views(), m_Texture, m_FullQuad, m_Navigator.Zoom(),
                              geometry);
    m_pSetup->Swap();
    // Room for 600 rows of RowSize(800) bytes; if reading back fails, no file is written.
    std::vector<std::uint8_t> buffer(static_cast<size_t>(RowSize(800)) * 600);
    CImageIO io;
    return m_pSetup->Frame()->ReadBgr(0, 0, 800, 600, buffer.data()) &&
           io.SaveBmpFile(path, 800, 600, buffer.data());
}
