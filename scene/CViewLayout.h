#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Background.h"
#include "CFrameComposer.h"
#include "ColourSettings.h"
#include "CompareSettings.h"
#include "GLHeaders.h"
#include "MethodChoice.h"
#include "MethodPrograms.h"

class CCompareView;
class CPendingView;
class CReferenceImage;
class CGLFont;
class CGLText;
class CGLTexture;
class CSeparableProgram;
class CRenderView;
class IFragmentProgram;
class IViewColour;
class QuadTable;
struct ZoomWindow;

// The choice of method and of layout: the single 800 x 600 view of one method (MethodChoice: a
// fixed method or a family kernel), or All In One, seven methods side by side in 266 x 200 tiles
// (the seven fixed methods unless SetTiles chose others). Owns the tiles and their programs and, in
// the single view, the current method's program. Everything that touches the driver comes in
// through the hooks, so tests can drive it bare.
//
// A comparison of two methods (SetCompare with a mode other than Off) takes the main view over,
// whatever the layout: DrawFrame then draws the comparison (CCompareView) in place of the tiles.
// Front ends draw through DrawFrame, DrawOverlays and HasOverlays so that they need not know
// which is shown.
class CViewLayout {
public:
    struct Hooks {
        // Builds a program from a shader resource number; never null.
        std::function<IFragmentProgram*(int resource)> createShader;
        // Sets the texture's magnification filter.
        std::function<void(GLint filter)> setTextureFilter;
        // Tells the curve plot which of the seven fixed methods' kernels to show; not called for a
        // family kernel.
        std::function<void(int type)> setCurveType;
        // Builds the program of a family kernel; never null.
        std::function<CSeparableProgram*(const kernels::KernelDescription& kernel)> createFamily =
            {};
        // Tells the curve plot which method's kernel to show, for every method chosen (after
        // setCurveType for a fixed method).
        std::function<void(const MethodChoice& method)> setCurveMethod = {};

        // Builds the program every prefiltered shader view shares (CSeparableProgram); called
        // once, when the prefilter is first needed. Null or missing: shader views are not
        // prefiltered.
        std::function<CSeparableProgram*()> createWide = {};

        MethodPrograms Programs() const { return {createShader, createFamily}; }
    };

    CViewLayout(Hooks hooks, CGLTexture* texture, const QuadTable* zoomQuad, CGLFont* font);
    ~CViewLayout();
    CViewLayout(const CViewLayout&) = delete;
    CViewLayout& operator=(const CViewLayout&) = delete;

    // A click on one of the eight method buttons, 1001 to 1008 (1008: All In One with the tiles
    // of SetTiles). Clicking the selected button again builds its program anew.
    void OnInterpolationType(unsigned buttonId);
    // The single view of `method`, leaving All In One. A family kernel after a family kernel is
    // handed to the program already there (CSeparableProgram::SetKernel): a change of
    // parameters builds nothing. A fixed method builds its program anew, as its button does.
    void SelectMethod(const MethodChoice& method);
    // The method of the single view; in All In One, the first tile's.
    const MethodChoice& Method() const { return m_Method; }
    // All In One's seven tiles, from the lower-left tile rightwards and upwards; each is labelled
    // with MethodChoice::Label() and owns its program. Shown at once when All In One is; a tile
    // whose family kernel changes to another family kernel keeps its program.
    void SetTiles(const TileSet& tiles);
    const TileSet& Tiles() const { return m_Tiles; }
    void CreateSingleView();
    void CreateAllInOneViews();
    // A new picture's size: the single view takes it at once; the side-by-side tiles are rebuilt.
    void SetImageSize(int width, int height);
    // A new picture is in the texture: its magnification filter goes back to what the method
    // needs (a fresh texture starts linear), and the views take the new size.
    void OnPictureLoaded(int width, int height);
    // Deletes every tile and the comparison's GL objects, then the current program: the first
    // steps of shutting down.
    void DeleteViews();
    void DeleteCurrentShader();

    // The compiler's or linker's messages of the tiles whose programs do not work, else empty.
    QString ShaderFailures() const;

    bool IsAllInOne() const { return m_Views.size() > 1; }
    // Whether the picture in the texture has transparency (premultiplied there), and what every
    // view shows behind it then; an opaque picture is drawn as it is.
    void SetPictureAlpha(bool hasAlpha);
    void SetBackground(Background background);
    const Backdrop& ViewBackdrop() const { return m_Backdrop; }
    // The texel grid over every tile, now and in every layout built later.
    void SetGrid(bool shown);
    bool ShowsGrid() const { return m_bGrid; }
    // The views' frame lines, now and in every layout built later; on unless a file is to hold
    // the views without them.
    void SetFrameLine(bool shown);
    bool ShowsFrameLine() const { return m_bFrameLine; }
    // The pinned probe's cross-hair at picture point (s, t) in every tile, or none.
    void SetCrossHair(bool shown, float s = 0.0f, float t = 0.0f);
    // The main view's size in frame pixels (800 x 600 unless the window's area grew or shrank):
    // the tiles, given for 800 x 600, scale to it.
    void SetMainSize(int width, int height);
    int MainWidth() const { return m_nMainWidth; }
    int MainHeight() const { return m_nMainHeight; }
    // The tile under render-area pixel (px, py), y downward, or null.
    const CRenderView* ViewAt(int px, int py) const;
    // Where a tile of this layout stands in the main view, from its lower-left corner.
    PixelRect TileRect(const CRenderView& view) const;
    // The size of one tile of the current layout (the first tile's in All In One).
    int TileWidth() const;
    int TileHeight() const;
    // Method().Type(): 0 to 6, or MethodChoice::kFamily for a family kernel.
    int InterpolationType() const { return m_Method.Type(); }
    GLint MagFilter() const { return m_nMagFilter; }
    IFragmentProgram* CurrentShader() const { return m_pShader; }
    const std::vector<CRenderView*>& Views() const { return m_Views; }
    int ImageWidth() const { return m_nImageWidth; }
    int ImageHeight() const { return m_nImageHeight; }
    void SetMagFilter(GLint filter) { m_nMagFilter = filter; }
    // The prefilter of minified views, off at start: every view, All In One's tiles and the
    // comparison's included, draws shader methods with their kernels widened where the view
    // shrinks the picture and the two OpenGL methods through mipmaps. Magnified views are drawn
    // as without it.
    void SetPrefilter(bool on);
    bool Prefilter() const { return m_bPrefilter; }
    // The shared program of the prefiltered shader views, built on first call; null without the
    // hook or when it could not be built.
    CSeparableProgram* WideProgram();
    // The worker that computes the prefilter's widened polar views off the drawing thread, for
    // the shared program now and when it is built (CSeparableProgram::SetViewWorker); not owned,
    // unset before it goes. None (the default): they are computed in the draw.
    void SetViewWorker(CPendingView* worker);
    CPendingView* ViewWorker() const { return m_pWorker; }
    // How many times the tiles have been built, so a rebuild can be told from none.
    int BuildCount() const { return m_nBuildCount; }

    // One frame: the clear, the tiles or the comparison, the overview (CFrameComposer).
    void DrawFrame(CGLTexture& texture, const QuadTable& fullQuad, const ZoomWindow& zoom,
                   const FrameGeometry& geometry = {});
    // The grid and the cross-hair over the frame just drawn (and the comparison's divider,
    // labels and legend on top again).
    void DrawOverlays(const FrameGeometry& geometry = {});
    bool HasOverlays() const;

    // Linear light and clipping for every tile and the comparison's two views, drawn through
    // `stages` (CViewColourStages; not owned). Without stages the views draw the texture as it
    // is, whatever SetColour says.
    void SetColourStages(IViewColour* stages);
    IViewColour* ColourStages() const { return m_pColourStages; }
    void SetColour(const ColourSettings& colour);
    const ColourSettings& Colour() const { return m_Colour; }
    // The clipped pixels of the last frame's views (of A and B in a comparison, each counted); -1
    // when clipping is not shown.
    long long ClippedPixels() const;

    // The reference the views of MethodChoice::Reference() show (not owned; null: none), in All
    // In One's tiles and the comparison's A and B; tiles showing it are built again.
    void SetReference(const CReferenceImage* reference);
    const CReferenceImage* Reference() const { return m_pReference; }

    // The comparison shown in the main view; mode Off goes back to the layout's own views.
    void SetCompare(const CompareSettings& settings);
    const CompareSettings& Compare() const { return m_CompareSettings; }
    bool IsComparing() const { return m_CompareSettings.mode != CompareMode::Off; }
    // The difference view's legend (on unless turned off; files have none).
    void SetCompareLegend(bool shown);
    // A's and B's views of the last comparison frame, each bottom-up BGR rows of RowSize(width)
    // bytes of the main view's size (800 x 600 in the window). False when no comparison frame was
    // drawn since the comparison was set, when the last frame waited for a view of the worker
    // (SetViewWorker), or when they could not be read.
    bool ReadCompareViews(std::vector<std::uint8_t>& a, std::vector<std::uint8_t>& b);
    // The figures of those two views (CompareImages::Stats). False as ReadCompareViews.
    bool LastCompareStats(CompareStats& stats);
    // The split view's divider: the first column of B, counted from the main view's left edge,
    // for a main view mainWidth pixels wide.
    int CompareDividerX(int mainWidth) const;
    int CompareDividerX() const { return CompareDividerX(m_nMainWidth); }
    // The comparison's own view, null until a comparison was first set.
    CCompareView* CompareView() const { return m_pCompare.get(); }

private:
    // The hooks' programs with the shared prefilter program.
    MethodPrograms Programs();
    // Gives every tile the prefilter of its method, or takes it away.
    void ApplyPrefilter();
    void DeleteTiles();
    // The single view of `method`; keepFamilyProgram: a family kernel after a family kernel
    // keeps the program.
    void ShowSingle(const MethodChoice& method, bool keepFamilyProgram);
    void TellCurve();
    CGLText* MakeLabel(const MethodChoice& method) const;

    Hooks m_Hooks;
    CGLTexture* m_pTexture;
    const QuadTable* m_pZoomQuad;
    CGLFont* m_pFont;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nMainWidth = 800;
    int m_nMainHeight = 600;
    MethodChoice m_Method;
    TileSet m_Tiles = DefaultTiles();
    GLint m_nMagFilter = GL_LINEAR;
    IFragmentProgram* m_pShader = nullptr;
    std::vector<CRenderView*> m_Views;
    int m_nBuildCount = 0;
    bool m_bGrid = false;
    bool m_bFrameLine = true;
    Backdrop m_Backdrop;
    bool m_bCrossHair = false;
    float m_fCrossHairS = 0.0f;
    float m_fCrossHairT = 0.0f;
    CompareSettings m_CompareSettings;
    std::unique_ptr<CCompareView> m_pCompare;
    bool m_bCompareLegend = true;
    bool m_bPrefilter = false;
    std::unique_ptr<CSeparableProgram> m_pWide;
    CPendingView* m_pWorker = nullptr;
    bool m_bWideTried = false;
    IViewColour* m_pColourStages = nullptr;
    ColourSettings m_Colour;
    const CReferenceImage* m_pReference = nullptr;
};
