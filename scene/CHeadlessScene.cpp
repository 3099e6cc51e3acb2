/*
 * Draws the program's views without a window: an EGL surface supplies the context, CViewLayout
 * draws into a frame buffer, and the result is read back as bytes. Init() has to succeed first,
 * since it makes the context and loads the entry points that the later steps use. A picture
 * arrives whole, in bands or as an already filtered fit, and each way ends in OnPictureReplaced(),
 * which passes its size and format on. DrawFrame() then renders with the chosen method, region and
 * colours, and ReadMainView() and Probe() read the frame it left.
 */
#include "CHeadlessScene.h"

#include <memory>
#include <utility>

#include "CDirectBandSink.h"
#include "CEglSurface.h"
#include "CFrameBuffer.h"
#include "CFrameComposer.h"
#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CImageIO.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CStreamedFitBands.h"
#include "CViewProbe.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"
#include "PictureMessage.h"
#include "PictureTexture.h"
#include "PictureTextureFormat.h"
#include "TextureProbe.h"
#include "ViewTables.h"

namespace {

// The window's render area is the main view with the overview to its right.
bool IsWindowSize(int width, int height) {
    // Both sides have to match. Any other size is drawn as a main view alone, without room for the
    // overview.
    return width == CHeadlessScene::kDefaultWidth && height == CHeadlessScene::kDefaultHeight;
}

}  // namespace

// The hooks look entry points up when they are called, not here, because there is no context
// before Init(). ZoomQuad() is called here, however, so m_Navigator has to be constructed before
// m_Layout.
CHeadlessScene::CHeadlessScene()
    : m_ColourStages([this](const char* name) { return m_GLSetup.ResolveEntryPoint(name); }),
      m_Layout(
          CViewLayout::Hooks{
              [](int resource) -> IFragmentProgram* { return CGLSLShader::FromResource(resource); },
              [this](GLint filter) { m_Texture.SetParameter(GL_TEXTURE_MAG_FILTER, filter); },
              {},
              [this](const kernels::KernelDescription& kernel) {
                  return CSeparableProgram::Create(kernel, [this](const char* name) {
                      return m_GLSetup.ResolveEntryPoint(name);
                  });
              },
              {},
              [this] {
                  auto* program = new CSeparableProgram;
                  program->Build(
                      [this](const char* name) { return m_GLSetup.ResolveEntryPoint(name); });
                  return program;
              }},
          &m_Texture, &m_Navigator.ZoomQuad(), &m_Font) {
    // Files show the difference alone.
    m_Layout.SetCompareLegend(false);
    m_Layout.SetColourStages(&m_ColourStages);
}

CHeadlessScene::~CHeadlessScene() {
    // Every OpenGL object goes while its context is current, the context last.
    if (m_GLSetup.HasContext()) {
        // There is no context when Init() failed or was not called. The deletions below run in
        // that case too, so each has to cope with having nothing to delete.
        m_GLSetup.MakeCurrent();
    }
    m_Layout.DeleteViews();
    m_Layout.DeleteCurrentShader();
    m_ColourStages.Delete();
    m_Font.DeleteFontLists();
    m_Bands.Discard();
    m_TexelReader.Delete();
    m_Texture.DeleteTexture();
    m_GLSetup.DeleteGL();
}

bool CHeadlessScene::Init(int mainWidth, int mainHeight) {
    m_nMainWidth = mainWidth;
    m_nMainHeight = mainHeight;
    const bool windowSize = IsWindowSize(mainWidth, mainHeight);
    // At the window's size the frame takes the whole render area, overview included; at any other
    // size it is exactly the main view.
    const int frameWidth = windowSize ? CGLSetup::kRenderWidth : mainWidth;
    const int frameHeight = windowSize ? CGLSetup::kRenderHeight : mainHeight;
    auto surface = std::make_unique<CEglSurface>();
    // InitGL() takes the surface over, so a plain pointer is kept to ask it for its error.
    const CEglSurface* egl = surface.get();
    if (!m_GLSetup.InitGL(std::move(surface), frameWidth, frameHeight) ||
        m_GLSetup.Frame() == nullptr || !m_GLSetup.Frame()->IsValid()) {
        // Tells a missing frame buffer from a missing context. The text is put together before
        // DeleteGL(), as it asks the context and the surface.
        m_InitFailure = m_GLSetup.HasContext()
                            ? "no frame buffer of " + std::to_string(frameWidth) + "x" +
                                  std::to_string(frameHeight) + " pixels could be created"
                            : std::string("no headless OpenGL context: ") + egl->LastError();
        m_GLSetup.DeleteGL();
        return false;
    }
    // The views are read and written as colour: the frame's alpha is read by nothing.
    m_GLSetup.Frame()->SetAlphaRead(false);
    m_FullQuad.SetFullQuad();
    m_Navigator.SetViewSize(mainWidth, mainHeight);
    m_Navigator.Reset();
    m_Layout.SetMainSize(mainWidth, mainHeight);
    m_MissingEntryPoint.clear();
    // A missing entry point does not end Init(). What is noted in m_MissingEntryPoint is asked for
    // later, when SetColour() checks whether clipping can be shown.
    CGLExtension::GetInstance().LoadEntryPoints(
        [this](const char* name) { return m_GLSetup.ResolveEntryPoint(name); },
        m_MissingEntryPoint);
    // Only labels, notices and legends need glyphs; most frames have none.
    m_Font.CreateOnFirstUse();
    m_TexelReader.Create([this](const char* name) { return m_GLSetup.ResolveEntryPoint(name); });
    m_Layout.SetMagFilter(GL_LINEAR);
    m_Layout.SetImageSize(m_nImageWidth, m_nImageHeight);
    // Creating the view can call the hooks that build programs, so it comes after the entry
    // points, the sizes and the filter.
    m_Layout.CreateSingleView();
    return true;
}

bool CHeadlessScene::UploadPicture(ImageBuffer& picture) {
    // Checked before the old texture goes, so that a refused picture costs nothing.
    if (!PictureTexture::Replace(m_Texture, picture)) {
        return false;
    }
    // Reached only once the new texture is in place, so a refused picture leaves the size, layout
    // and region of the old one.
    OnPictureReplaced(picture.width, picture.height, picture.layout);
    return true;
}

// The common end of the ways a picture comes in. Width and height are those of the picture, which
// for a streamed fit are not those of the texture.
void CHeadlessScene::OnPictureReplaced(int width, int height, PixelLayout layout) {
    m_nImageWidth = width;
    m_nImageHeight = height;
    m_PictureLayout = layout;
    m_Layout.SetPictureAlpha(PixelLayouts::HasAlpha(layout));
    // A 16-bit picture's views keep its 16 bits up to the read-back.
    m_GLSetup.SetFrameFormat(PixelLayouts::IsWide(layout) ? GL_RGBA16 : GL_RGBA8);
    m_Navigator.SetPicture(width, height);
    m_Layout.OnPictureLoaded(width, height);
}

QString CHeadlessScene::LoadStartPicture() {
    QString message;
    // The reader reports its errors through this callback, and the last text becomes the return
    // value; an empty string means success.
    CImageIO io([&message](const QString& text) { message = text; });
    ImageBuffer picture;
    if (!io.LoadBmpResource(129, picture.width, picture.height, picture.pixels, false) ||
        !picture.pixels) {
        return message.isEmpty() ? QStringLiteral("BMP Loading failed") : message;
    }
    if (!UploadPicture(picture)) {
        return QStringLiteral("Texture loading failed");
    }
    return {};
}

QString CHeadlessScene::LoadPicture(const QString& path) {
    return LoadPicture(NativePath::FromString(path));
}

// Decodes in the calling thread and fills in the result by hand, so that ShowDecoded() can take it
// like that of a load job. The banded flag tells it whether the picture went to the sink or into
// the buffer.
QString CHeadlessScene::LoadPicture(const NativePath& path) {
    CImageIO io;
    CImageLoadJob::Result decoded;
    CDirectBandSink sink(Bands());
    decoded.ok = io.LoadPicture(path, &sink, decoded.buffer, PictureLimits());
    decoded.status = io.LastLoadStatus();
    decoded.banded = io.LastLoadBanded();
    return ShowDecoded(std::move(decoded), path.Display());
}

ImageLoadLimits CHeadlessScene::ProvisionalLimits(std::int64_t pixelLimit) {
    // Starts from the limits of a full load and changes only the pixel limit.
    ImageLoadLimits limits = PictureLimits();
    limits.pixelLimit = pixelLimit;
    // No picture may be larger, even in tiles; a header beyond the driver's own limit goes to the
    // decoder that waits for it and refuses it from there.
    return limits;
}

ImageLoadLimits CHeadlessScene::PictureLimits() {
    ImageLoadLimits limits;
    // Pictures past the driver's largest texture are held in tiles.
    limits.maxSide = CGLTexture::kLargestPictureSide;
    limits.maxPixels = CGLTexture::WholeDecodePixels();
    limits.bytesPerPixel = CGLTexture::kWholeDecodeBytesPerPixel;
    return limits;
}

IBandReceiver& CHeadlessScene::Bands() {
    // The streaming receiver was built around m_Bands, and ShowDecoded() turns to m_Bands when
    // nothing was streamed.
    if (m_pStreamed) {
        return *m_pStreamed;
    }
    return m_Bands;
}

// Has to come before the picture is decoded, because LoadPicture() asks Bands() for its receiver
// at the start. The method is only remembered here: the tables need the picture's size, which
// PlanStream() is given.
void CHeadlessScene::StreamPrefilteredFit(const MethodChoice& method) {
    m_StreamedMethod = method;
    m_pStreamed = std::make_unique<CStreamedFitBands>(
        m_Bands,
        [this](int width, int height, SeparableAxisTable& columns, SeparableAxisTable& rows) {
            return PlanStream(width, height, columns, rows);
        });
}

// Makes the filter tables for the fit from the picture's size alone. False means that the picture
// is not streamed.
bool CHeadlessScene::PlanStream(int width, int height, SeparableAxisTable& columns,
                                SeparableAxisTable& rows) {
    // Only what the picture's own texture would hold whole, drawn as the prefilter draws it on
    // the CPU: a picture in tiles, or a driver without the float passes, goes the usual way.
    if (!CGLTexture::CanHold(width, height, PictureTextureFormat::Internal()) ||
        !CGLTexture::FitsMemory(width, height)) {
        return false;
    }
    // The finished view is handed to this program in ShowStreamed(), so there is no point in
    // streaming if it cannot draw.
    CSeparableProgram* wide = m_Layout.WideProgram();
    if (wide == nullptr || !wide->IsUsable() || !wide->TwoPassAvailable()) {
        return false;
    }
    // The region the run will draw: the fit of this picture.
    ZoomNavigator fit;
    // A navigator of its own, because m_Navigator still describes the previous picture until
    // OnPictureReplaced().
    fit.SetViewSize(m_nMainWidth, m_nMainHeight);
    fit.SetPicture(width, height);
    fit.Fit();
    const QuadTable& quad = fit.ZoomQuad();
    // Corner 1 supplies the first end of both ranges, corner 2 the other s and corner 0 the other
    // t.
    const float corners[4] = {quad.Corner(1).s, quad.Corner(2).s, quad.Corner(1).t,
                              quad.Corner(0).t};
    return kernels::MakeViewTables(corners, m_nMainWidth, m_nMainHeight, width, height,
                                   m_StreamedMethod.Description(), true, columns, rows);
}

bool CHeadlessScene::ShowStreamed() {
    // The texture stands in for the picture, which only the streamed view draws.
    const std::uint32_t texel = 0xFF000000u;
    // With GL_BGRA and the reversed packed type the highest byte is alpha, so 0xFF000000 is one
    // opaque black texel.
    if (!m_Texture.CreateTexture(1, 1, &texel, GL_BGRA, PictureTextureFormat::Internal(),
                                 GL_UNSIGNED_INT_8_8_8_8_REV)) {
        return false;
    }
    m_bStreamed = true;
    // Taken here, while the receiver still has its figures; Discard() ends this function.
    m_nStreamedRowsHeld = m_pStreamed->MostHeldRows();
    // Passes the picture's real size and not 1 x 1, so that the region and the fit come out as for
    // the whole picture.
    OnPictureReplaced(m_pStreamed->Width(), m_pStreamed->Height(), PixelLayout::Bgr8);
    m_Layout.WideProgram()->SetPrecomputedView(m_Texture.ContentId(), m_pStreamed->Columns(),
                                               m_pStreamed->Rows(), m_pStreamed->TakeView());
    m_pStreamed->Discard();
    return true;
}

// Tries the outcomes in a fixed order: streamed, refused by the band receiver, failed to decode,
// banded, whole. The return value is empty when the picture is shown and says why not otherwise; a
// remark on a picture that did load goes to m_LoadWarning.
QString CHeadlessScene::ShowDecoded(CImageLoadJob::Result decoded, const QString& name) {
    m_LoadWarning.clear();
    m_bStreamed = false;
    LoadStatus status = decoded.status;
    // If one of these does not hold, the picture takes the usual paths below.
    if (m_pStreamed && m_pStreamed->Streaming() && status.Loaded() && decoded.banded) {
        // Copied before Discard(), because the failure text still needs the size.
        const int width = m_pStreamed->Width();
        const int height = m_pStreamed->Height();
        if (!m_pStreamed->Complete() || !ShowStreamed()) {
            m_pStreamed->Discard();
            status.failure = LoadFailure::TextureRefused;
            status.width = width;
            status.height = height;
            return PictureMessage::Text(status, name);
        }
        m_LoadWarning = PictureMessage::Text(status, name);
        return {};
    }

    // Asked before the decoder's own status, so that the receiver's reason is the one reported.
    if (m_Bands.Refused()) {
        // Refused from the header's size, as a decoder of the whole picture refuses it.
        status = m_Bands.Refusal();
        // The refusal replaces the whole status, so the format found by the decoder is put back.
        status.format = decoded.status.format;
        m_Bands.Discard();
        return PictureMessage::Text(status, name);
    }
    if (!status.Loaded()) {
        m_Bands.Discard();
        return PictureMessage::Text(status, name);
    }
    if (decoded.banded) {
        const int width = m_Bands.Width();
        const int height = m_Bands.Height();
        if (!m_Bands.ReplaceInto(m_Texture)) {
            m_Bands.Discard();
            status.failure = LoadFailure::TextureRefused;
            status.width = width;
            status.height = height;
            return PictureMessage::Text(status, name);
        }
        OnPictureReplaced(width, height, PixelLayout::Bgr8);
        m_LoadWarning = PictureMessage::Text(status, name);
        return {};
    }
    // The picture is in the decoder's buffer, so whatever the band receiver holds is not needed.
    m_Bands.Discard();
    const int width = decoded.buffer.width;
    const int height = decoded.buffer.height;
    const bool uploaded = UploadPicture(decoded.buffer);
    // The pixels are of no more use whether or not the upload worked, and they are released before
    // FitsMemory() is asked below.
    decoded.buffer.pixels.reset();
    if (!uploaded) {
        // A picture in tiles may find the memory gone that its tiles need.
        status.failure = CGLTexture::FitsMemory(width, height) ? LoadFailure::TextureRefused
                                                               : LoadFailure::NoMemory;
        status.width = width;
        status.height = height;
        return PictureMessage::Text(status, name);
    }
    m_LoadWarning = PictureMessage::Text(status, name);
    return {};
}

void CHeadlessScene::SelectMethod(unsigned buttonId) {
    m_Layout.OnInterpolationType(buttonId);
}

void CHeadlessScene::SetMethod(const MethodChoice& method) {
    m_Layout.SelectMethod(method);
}

void CHeadlessScene::SetTiles(const TileSet& tiles) {
    m_Layout.SetTiles(tiles);
}

void CHeadlessScene::SetZoomWindow(const ZoomWindow& zoom) {
    m_Navigator.SetZoomWindow(zoom);
}

QString CHeadlessScene::SetRegion(double x, double y, double width) {
    const RegionGeometry& geometry = m_Navigator.Geometry();
    // Written as a negated range so that a width that is not a number is refused as well: both
    // comparisons are false for it.
    if (!(width >= geometry.SmallestWidthLimit() && width <= geometry.FitWidth())) {
        return QStringLiteral(
                   "--region size %1 must lie between the smallest region, %2, and the fit, %3")
            .arg(width)
            .arg(geometry.SmallestWidth())
            .arg(geometry.FitWidth());
    }
    const double height = geometry.HeightFor(static_cast<float>(width));
    // Position and size are fractions of the picture, and a partial overlap is enough. With a
    // width of 0.5, x = -0.2 ends at 0.3 and is accepted, while x = -0.5 ends at 0, only touches
    // the edge and is refused.
    if (x >= 1.0 || y >= 1.0 || x + width <= 0.0 || y + height <= 0.0) {
        return QStringLiteral("--region %1,%2,%3 does not overlap the picture")
            .arg(x)
            .arg(y)
            .arg(width);
    }
    m_Navigator.SetRegion(x, y, static_cast<float>(width));
    return {};
}

void CHeadlessScene::Fit() {
    m_Navigator.Fit();
}

void CHeadlessScene::DrawFrame() {
    m_GLSetup.BindFrame();
    FrameGeometry geometry;
    geometry.mainWidth = m_nMainWidth;
    geometry.mainHeight = m_nMainHeight;
    // The overview lies to the right of the main view, and only a frame of the window's size has
    // that room.
    geometry.drawOverview = m_bOverview && IsWindowSize(m_nMainWidth, m_nMainHeight);
    geometry.pictureWidth = m_nImageWidth;
    geometry.pictureHeight = m_nImageHeight;
    m_Layout.DrawFrame(m_Texture, m_FullQuad, m_Navigator.Zoom(), geometry);
    m_Layout.DrawOverlays(geometry);
    m_GLSetup.Swap();
    // Waits until GL has carried out all the drawing, so the frame is complete when this returns.
    glFinish();
}

bool CHeadlessScene::ReadMainView(std::vector<std::uint8_t>& out) {
    if (m_GLSetup.Frame() == nullptr) {
        return false;
    }
    // Both factors are widened before they are multiplied, so the product is not worked out in
    // int.
    out.assign(static_cast<size_t>(RowSize(m_nMainWidth)) * static_cast<size_t>(m_nMainHeight), 0);
    return m_GLSetup.Frame()->ReadBgr(0, 0, m_nMainWidth, m_nMainHeight, out.data());
}

bool CHeadlessScene::ReadMainView(ImageBuffer& view) {
    CFrameBuffer* frame = m_GLSetup.Frame();
    if (frame == nullptr) {
        return false;
    }
    view = ImageBuffer{};
    view.width = m_nMainWidth;
    view.height = m_nMainHeight;
    // Follows the frame's format, which OnPictureReplaced() set by the picture: GL_RGBA16 for a
    // wide one, so no bits are lost in the read-back.
    view.layout = frame->ColourFormat() == GL_RGBA16 ? PixelLayout::Bgr16 : PixelLayout::Bgr8;
    // ByteCount() goes by the size and layout set just above, so those come first. The empty
    // parentheses set the bytes to zero.
    view.pixels.reset(new std::uint8_t[static_cast<std::size_t>(view.ByteCount())]());
    return view.layout == PixelLayout::Bgr16
               ? frame->ReadBgr16(0, 0, m_nMainWidth, m_nMainHeight, view.pixels.get())
               : frame->ReadBgr(0, 0, m_nMainWidth, m_nMainHeight, view.pixels.get());
}

void CHeadlessScene::SetCompare(const CompareSettings& settings) {
    m_Layout.SetCompare(settings);
}

bool CHeadlessScene::ReadCompareViews(std::vector<std::uint8_t>& a, std::vector<std::uint8_t>& b) {
    return m_Layout.ReadCompareViews(a, b);
}

bool CHeadlessScene::CompareStatsOfLastFrame(CompareStats& stats) {
    return m_Layout.LastCompareStats(stats);
}

QString CHeadlessScene::ShaderFailures() const {
    return m_Layout.ShaderFailures();
}

// Takes all of the settings or none: both checks come before the layout is touched, so a refusal
// leaves the earlier colours in force. Returns the reason, or an empty string on success.
QString CHeadlessScene::SetColour(const ColourSettings& colour) {
    const auto lookup = [this](const char* name) { return m_GLSetup.ResolveEntryPoint(name); };
    if (colour.linearLight) {
        const QString why = CViewColourStages::WhyNoLinearLight(lookup);
        if (!why.isEmpty()) {
            return why;
        }
    }
    if (colour.showClipping) {
        const QString why = CViewColourStages::WhyNoClipping(lookup, m_MissingEntryPoint.empty());
        if (!why.isEmpty()) {
            return why;
        }
    }
    m_Layout.SetColour(colour);
    return {};
}

// Puts two things side by side: the value worked out for the method and the pixel that the last
// frame really holds. DrawFrame() therefore has to have run with the same method and region for
// the two to belong together.
bool CHeadlessScene::Probe(const MethodChoice& method, int px, int py, ProbeReading& reading) {
    // A 16-bit picture is explained, and its pixel read, with its 16 bits.
    const bool wide = PixelLayouts::IsWide(m_PictureLayout);
    // py counts from the top and GL's rows from the bottom: in a view 600 high, py = 0 is row 599
    // and py = 599 is row 0.
    const int row = m_nMainHeight - 1 - py;
    CFrameBuffer* frame = m_GLSetup.Frame();
    // A pixel under the frame line shows the line and not a result of the method, so the reading
    // is only marked as such and still gets its rendered colour below.
    if (m_Layout.ShowsFrameLine() &&
        CRenderView::IsOnFrameLine(px, row, m_nMainWidth, m_nMainHeight)) {
        reading = ProbeReading{};
        reading.method = method;
        reading.pixelX = px;
        reading.pixelY = py;
        reading.frame = true;
        reading.scale = wide ? 65535 : 255;
    } else {
        const CViewProbe probe = TextureProbe::Of(
            m_TexelReader, m_Texture, m_nImageWidth, m_nImageHeight, wide,
            m_Layout.ViewBackdrop().pictureHasAlpha, m_Layout.ViewBackdrop().background);
        const std::vector<ProbeReading> readings =
            probe.Explain({method}, m_Navigator.Zoom(), m_nMainWidth, m_nMainHeight, px, py,
                          m_Layout.Prefilter(), m_Layout.Colour().linearLight);
        // One method went in, so the first reading is the one asked for; without any there is
        // nothing to report.
        if (readings.empty()) {
            return false;
        }
        reading = readings.front();
    }
    if (frame == nullptr) {
        return false;
    }
    if (wide) {
        // One pixel fills three of the four values. The fourth leaves room for a row padded to a
        // multiple of four bytes, where 6 bytes become 8.
        std::uint16_t pixel[4] = {};
        if (!frame->ReadBgr16(px, row, 1, 1, reinterpret_cast<std::uint8_t*>(pixel))) {
            return false;
        }
        // The frame is read as blue, green, red, and the reading holds red first.
        reading.rendered = {pixel[2], pixel[1], pixel[0]};
    } else {
        std::uint8_t pixel[4] = {};
        if (!frame->ReadBgr(px, row, 1, 1, pixel)) {
            return false;
        }
        reading.rendered = {pixel[2], pixel[1], pixel[0]};
    }
    return true;
}
