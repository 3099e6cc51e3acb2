#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CGLFont.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CImageLoadJob.h"
#include "CStreamedFitBands.h"
#include "CTexelReader.h"
#include "CTextureBands.h"
#include "CViewColourStages.h"
#include "CViewLayout.h"
#include "CompareSettings.h"
#include "ProbeReading.h"
#include "QuadTable.h"
#include "ZoomNavigator.h"

// The window's scene without the window: the same texture, quads, zoom window, glyphs and view
// layout, built in the order the window builds them, drawn on a surfaceless EGL context. At the
// default 800 x 600 the frame is the window's whole 1008 x 600 render area, overview included, so
// the main view is the window's to the byte; at other sizes the frame is the main view alone and
// its tiles scale.
//
// Needs a QGuiApplication (the glyphs are rasterised by Qt); every call after Init expects the
// scene's context to be current, which it is unless the caller made another one current.
class CHeadlessScene {
public:
    static constexpr int kDefaultWidth = 800;
    static constexpr int kDefaultHeight = 600;

    CHeadlessScene();
    // Releases in the window's order: tiles, current program, glyphs, texture, context.
    ~CHeadlessScene();
    CHeadlessScene(const CHeadlessScene&) = delete;
    CHeadlessScene& operator=(const CHeadlessScene&) = delete;

    // Creates the context and frame for a main view of that size, resolves the shader entry
    // points, builds the full quad, the start-up zoom window and the single "OpenGL Linear" view;
    // the glyphs are built when a frame first needs them. False with InitFailure() set when no
    // context or frame could be had.
    bool Init(int mainWidth = kDefaultWidth, int mainHeight = kDefaultHeight);
    const std::string& InitFailure() const { return m_InitFailure; }
    // Empty when every shader entry point resolved, else the first missing name.
    const std::wstring& MissingEntryPoint() const { return m_MissingEntryPoint; }

    // Uploads the built-in picture, as the window does at start-up. Empty on success, else the
    // message the window would show.
    QString LoadStartPicture();
    // Decodes and uploads a picture file as "Load Image" does. Empty on success, else the
    // window's message ("BMP Loading failed", "Memory Allocation failed." or "Texture loading
    // failed", then the file's name and the reason). A failure keeps the previous picture.
    QString LoadPicture(const QString& path);
    // The same for a name given as the system's bytes.
    QString LoadPicture(const NativePath& path);
    // What a decode may cost here: sides up to the largest picture that tiles may hold.
    static ImageLoadLimits PictureLimits();
    // For a decode started before Init: a bound for the band decoders only, the driver's own
    // limit being given to the job once the context exists. No picture of more than `pixelLimit`
    // pixels is decoded.
    static ImageLoadLimits ProvisionalLimits(
        std::int64_t pixelLimit = ImageLoadLimits::kLargestPixels);
    // Where the bands of a CImageLoadJob made with Bands go: pass it to DeliverBands, with the
    // scene's context current, until that returns true; then ShowDecoded takes the result.
    IBandReceiver& Bands();
    // For a run that draws the single view of `method` prefiltered at the fit and reads nothing
    // else of the picture (no probe, no comparison, no other region, no score): a picture decoded
    // in bands that the view shrinks is filtered on the CPU as its bands arrive and never held
    // whole, neither in memory nor in a texture (which holds a stand-in texel). The view is the
    // one the picture's own texture gives, to the byte.
    void StreamPrefilteredFit(const MethodChoice& method);
    // Whether the picture shown was taken so, and the most filtered rows it held at once.
    bool PictureStreamed() const { return m_bStreamed; }
    int StreamedRowsHeld() const { return m_nStreamedRowsHeld; }
    // Uploads what a CImageLoadJob decoded with PictureLimits(), as LoadPicture does once it has
    // decoded, or puts the texture its bands built in place; `name` is the file's name for the
    // message.
    QString ShowDecoded(CImageLoadJob::Result decoded, const QString& name);
    // The warning about the picture the last LoadPicture loaded (one that is damaged but could be
    // shown), else empty.
    const QString& LoadWarning() const { return m_LoadWarning; }

    // A click on a method button: 1001 to 1007, or 1008 for All In One.
    void SelectMethod(unsigned buttonId);
    // The single view of any method, a fixed method or a family kernel (CViewLayout::SelectMethod).
    void SetMethod(const MethodChoice& method);
    // All In One's seven tiles (CViewLayout::SetTiles); SelectMethod(1008) shows them.
    void SetTiles(const TileSet& tiles);
    // Exactly this zoom window, as the window's tests set it.
    void SetZoomWindow(const ZoomWindow& zoom);
    // The region from its lower-left corner and width as fractions of the picture; its height
    // follows from square texels. Empty when accepted, else why not: the width must lie between
    // the smallest region and the fit, and the region must overlap the picture.
    QString SetRegion(double x, double y, double width);
    // The whole picture, centred.
    void Fit();

    // Whether a frame of the window's size draws the overview beside the main view (the default,
    // so that the frame is the window's). A caller that reads the main view alone turns it off:
    // the overview's copy of the picture, or its mipmaps, are then never made.
    void SetOverviewDrawn(bool drawn) { m_bOverview = drawn; }
    bool OverviewDrawn() const { return m_bOverview; }

    // Draws one frame and waits for OpenGL to finish it.
    void DrawFrame();
    // The main view of the last frame: bottom-up BGR rows of RowSize(width) bytes.
    bool ReadMainView(std::vector<std::uint8_t>& out);
    // The same in the depth of the views: Bgr16 rows for a 16-bit picture, else Bgr8.
    bool ReadMainView(ImageBuffer& view);

    // Linear light and clipping for every view (the window's L and C); takes effect next frame.
    // Empty when accepted, else why the driver cannot (nothing changed then).
    QString SetColour(const ColourSettings& colour);
    const ColourSettings& Colour() const { return m_Layout.Colour(); }
    // The clipped pixels of the last frame's views; -1 when clipping is not shown.
    long long ClippedPixels() const { return m_Layout.ClippedPixels(); }

    // Two methods compared in the main view (mode Off: the layout's own views again). The
    // difference view has no legend here unless Layout().SetCompareLegend(true) asks for it.
    void SetCompare(const CompareSettings& settings);
    // A's and B's views of the last frame of the comparison, as ReadMainView lays them out.
    bool ReadCompareViews(std::vector<std::uint8_t>& a, std::vector<std::uint8_t>& b);
    // Their figures. False when no comparison frame was drawn.
    bool CompareStatsOfLastFrame(CompareStats& stats);
    // The compiler's or linker's messages of the tiles whose programs do not work, else empty.
    QString ShaderFailures() const;
    // Why pixel (px, py) of the main view, counted from its top-left corner, has its value under
    // `method` (a fixed method or a family kernel), with the 8-bit value the last frame holds
    // there. The texels are read back from the texture. False when they could not be read.
    bool Probe(const MethodChoice& method, int px, int py, ProbeReading& reading);

    int MainWidth() const { return m_nMainWidth; }
    int MainHeight() const { return m_nMainHeight; }
    int ImageWidth() const { return m_nImageWidth; }
    int ImageHeight() const { return m_nImageHeight; }
    // How the picture shown is held: with alpha or not, 8 or 16 bits a channel.
    PixelLayout PictureLayout() const { return m_PictureLayout; }
    CGLSetup& Setup() { return m_GLSetup; }
    CGLTexture& Texture() { return m_Texture; }
    CViewLayout& Layout() { return m_Layout; }
    const ZoomWindow& Region() const { return m_Navigator.Zoom(); }

private:
    bool UploadPicture(ImageBuffer& picture);
    // The streamed view's tables for a width x height picture, when the fit shrinks it.
    bool PlanStream(int width, int height, SeparableAxisTable& columns, SeparableAxisTable& rows);
    // Puts the view filtered from the bands in place of the picture.
    bool ShowStreamed();
    void OnPictureReplaced(int width, int height, PixelLayout layout);

    CGLSetup m_GLSetup;
    CGLTexture m_Texture;
    CTextureBands m_Bands;
    CTexelReader m_TexelReader;
    CGLFont m_Font;
    QuadTable m_FullQuad;
    ZoomNavigator m_Navigator;
    CViewColourStages m_ColourStages;
    CViewLayout m_Layout;
    int m_nMainWidth = kDefaultWidth;
    int m_nMainHeight = kDefaultHeight;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    PixelLayout m_PictureLayout = PixelLayout::Bgr8;
    bool m_bOverview = true;
    std::unique_ptr<CStreamedFitBands> m_pStreamed;
    MethodChoice m_StreamedMethod;
    bool m_bStreamed = false;
    int m_nStreamedRowsHeld = 0;
    QString m_LoadWarning;
    std::string m_InitFailure;
    std::wstring m_MissingEntryPoint;
};
