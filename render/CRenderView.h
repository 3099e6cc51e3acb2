#pragma once

#include "Background.h"
#include "GLHeaders.h"
#include "IFragmentProgram.h"
#include "RegionGeometry.h"

class CGLTexture;
class CGLText;
class CGLFont;
class IMinifyingFilter;
class IViewColour;
class QuadTable;

// One view tile: the zoomed region of the texture drawn into its viewport, through a fragment
// program or a fixed-function filter, framed by a blue border and optionally labelled.
class CRenderView {
public:
    CRenderView() = default;
    ~CRenderView();
    CRenderView(const CRenderView&) = delete;
    CRenderView& operator=(const CRenderView&) = delete;

    void SetViewport(int x, int y, int width, int height);
    void SetImage(CGLTexture* texture, int imageWidth, int imageHeight, GLint magFilter);
    // The tile deletes an owned program when it is destroyed.
    void SetShader(IFragmentProgram* shader, bool owns);
    void SetQuad(const QuadTable* quad);
    // The tile takes ownership of the label, and deletes the one it had.
    void SetLabel(CGLText* label);
    // Draws the texel grid over the picture (it shows once texels are large enough).
    void SetGrid(bool shown) { m_bGrid = shown; }
    // What the picture is shown over where it has transparency; null or an opaque picture: the
    // picture is drawn as it is. Not owned; read at every draw.
    void SetBackdrop(const Backdrop* backdrop) { m_pBackdrop = backdrop; }
    bool ShowsGrid() const { return m_bGrid; }
    // The view's blue frame line along its outermost pixels; without it the method draws them
    // like every other pixel.
    void SetFrameLine(bool shown) { m_bFrameLine = shown; }
    bool ShowsFrameLine() const { return m_bFrameLine; }
    // Marks the picture point (s, t) with a small cross-hair, the pinned probe, or none.
    void SetCrossHair(bool shown, float s = 0.0f, float t = 0.0f);
    bool ShowsCrossHair() const { return m_bCrossHair; }
    // The prefilter of a minified view: for a shader method, the filter that draws it where the
    // view shrinks the picture (owned; null: none); for a fixed-function method, the minification
    // filter, a mipmapped one (the texture's mipmaps are built on first need) or GL_LINEAR.
    void SetPrefilter(IMinifyingFilter* filter, GLint minFilter = GL_LINEAR);
    IMinifyingFilter* Prefilter() const { return m_pPrefilter; }
    GLint MinFilter() const { return m_nMinFilter; }
    // Font for the notice a tile shows when its program does not work; not owned.
    void SetNoticeFont(CGLFont* font) { m_pNoticeFont = font; }
    // Linear light and clipping (ColourSettings), drawn through `colour`; not owned. None: the
    // picture is drawn as the texture holds it.
    void SetColour(IViewColour* colour) { m_pColour = colour; }
    IViewColour* Colour() const { return m_pColour; }
    // The texture is drawn as it holds it, whatever the colour stages say: a reference's pixels
    // are another program's result, shown as stored (off by default).
    void SetDrawnAsStored(bool asStored) { m_bAsStored = asStored; }
    bool DrawnAsStored() const { return m_bAsStored; }

    // Draws the tile. The viewport, given for an 800 x 600 main view, is scaled by sx, sy.
    void Draw(double sx = 1.0, double sy = 1.0);
    // Draws what lies over the picture, the texel grid and the probe's cross-hair, with the frame
    // line and label on top again; nothing when neither is shown. Drawn after the frame, so the
    // frame can first be read without them.
    void DrawOverlays(double sx = 1.0, double sy = 1.0);
    bool HasOverlays() const;

    // The viewport scaled by sx, sy, as Draw places it.
    PixelRect ScaledViewport(double sx, double sy) const;
    int ViewportX() const { return m_nX; }
    int ViewportY() const { return m_nY; }
    int ViewportWidth() const { return m_nWidth; }
    int ViewportHeight() const { return m_nHeight; }
    int ImageWidth() const { return m_nImageWidth; }
    int ImageHeight() const { return m_nImageHeight; }
    CGLTexture* Texture() const { return m_pTexture; }
    IFragmentProgram* Shader() const { return m_pShader; }
    const QuadTable* Quad() const { return m_pQuad; }
    CGLText* Label() const { return m_pLabel; }
    GLint MagFilter() const { return m_nMagFilter; }
    bool OwnsShader() const { return m_bOwnsShader; }
    // Whether the last Draw left the program unbuilt because the prefilter drew the view: a
    // program that was never needed has not failed.
    bool ProgramSkipped() const { return m_bProgramSkipped; }
    // Whether the program is known not to work (it was needed and did not build).
    bool ProgramFails() const {
        return m_pShader != nullptr && !m_bProgramSkipped && !m_pShader->IsUsable();
    }

    // Whether pixel (x, y) of a view of width x height pixels, from its lower-left corner, lies
    // on the frame line CFrameLine draws: the view's outermost ring.
    static bool IsOnFrameLine(int x, int y, int width, int height) {
        return x == 0 || y == 0 || x == width - 1 || y == height - 1;
    }

private:
    void DrawFailureNotice();
    // Whether a width x height viewport shrinks the picture along either axis.
    bool Minifies(int width, int height) const;
    // Greys the pixels of a width x height viewport whose samples fall outside the picture.
    void DrawOutsidePicture(int width, int height);
    void DrawCrossHair(int width, int height);
    void DrawFrameLineAndLabel();
    // Sets the tile's viewport scaled by sx, sy; returns its left edge and its size, and its
    // lower edge in `bottom` where asked.
    int SetScaledViewport(double sx, double sy, int& width, int& height,
                          int* bottom = nullptr) const;
    // Draws a picture held in tiles into the viewport at (left, bottom). False when the program
    // does not work.
    bool DrawTiles(int left, int bottom, int width, int height);

    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    CGLTexture* m_pTexture = nullptr;
    IFragmentProgram* m_pShader = nullptr;
    const QuadTable* m_pQuad = nullptr;
    CGLText* m_pLabel = nullptr;
    GLint m_nMagFilter = 0;
    GLint m_nMinFilter = GL_LINEAR;
    IMinifyingFilter* m_pPrefilter = nullptr;
    bool m_bOwnsShader = false;
    CGLFont* m_pNoticeFont = nullptr;
    IViewColour* m_pColour = nullptr;
    bool m_bGrid = false;
    bool m_bFrameLine = true;
    bool m_bAsStored = false;
    const Backdrop* m_pBackdrop = nullptr;
    bool m_bCrossHair = false;
    // Whether the last Draw found the program unusable: nothing is drawn over its notice.
    bool m_bShaderFailed = false;
    bool m_bProgramSkipped = false;
    float m_fCrossHairS = 0.0f;
    float m_fCrossHairT = 0.0f;
};
