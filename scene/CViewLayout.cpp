/*
 * Builds and owns the views of the main area, either one view or a grid of tiles, and decides
 * whether a frame is drawn from them or from the comparison of two methods. Setters store their
 * value first and then pass it to the views and the comparison that exist, so that whatever is
 * built later starts from the stored state. The single view draws with m_pShader, which the layout
 * deletes itself, while tiles get programs of their own. Changes of method reuse a family program
 * where they can and otherwise create programs anew.
 */
#include "CViewLayout.h"

#include <algorithm>
#include <vector>

#include "CCompareView.h"
#include "CGLFont.h"
#include "CPendingView.h"
#include "CReferenceImage.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CompareImages.h"
#include "IFragmentProgram.h"
#include "IViewColour.h"
#include "InterpolationType.h"

namespace {

// The family program a view draws with, else null.
CSeparableProgram* FamilyProgramOf(const CRenderView& view) {
    // A view without a program is fine here: dynamic_cast of a null pointer gives null.
    return dynamic_cast<CSeparableProgram*>(view.Shader());
}

}  // namespace

CViewLayout::CViewLayout(Hooks hooks, CGLTexture* texture, const QuadTable* zoomQuad, CGLFont* font)
    : m_Hooks(std::move(hooks)), m_pTexture(texture), m_pZoomQuad(zoomQuad), m_pFont(font) {}

// The views go first, since the single view still points at m_pShader. The texture, quad and font
// are not deleted here.
CViewLayout::~CViewLayout() {
    DeleteViews();
    DeleteCurrentShader();
}

// Empties the comparison but keeps the object, so its settings need not be given again. Clearing
// m_bWideTried lets WideProgram create its program anew on the next request.
void CViewLayout::DeleteViews() {
    DeleteTiles();
    if (m_pCompare) {
        m_pCompare->Delete();
    }
    m_pWide.reset();
    m_bWideTried = false;
}

// Creates the program on first request and keeps ownership of it. The flag is set before the
// attempt, so a hook that is absent or returns null is not tried again until DeleteViews clears
// the flag.
CSeparableProgram* CViewLayout::WideProgram() {
    if (!m_bWideTried) {
        m_bWideTried = true;
        if (m_Hooks.createWide) {
            m_pWide.reset(m_Hooks.createWide());
        }
        if (m_pWide) {
            m_pWide->SetViewWorker(m_pWorker);
        }
    }
    return m_pWide.get();
}

// Also remembered for a wide program that does not exist yet; WideProgram hands it over on
// creation.
void CViewLayout::SetViewWorker(CPendingView* worker) {
    m_pWorker = worker;
    if (m_pWide) {
        m_pWide->SetViewWorker(worker);
    }
}

MethodPrograms CViewLayout::Programs() {
    MethodPrograms programs = m_Hooks.Programs();
    // Captures this, so the returned programs must not be used after the layout is gone. The wide
    // program is built when the function is called, not here.
    programs.wideProgram = [this] { return WideProgram(); };
    return programs;
}

// The flag is stored before ApplyPrefilter, which reads it.
void CViewLayout::SetPrefilter(bool on) {
    m_bPrefilter = on;
    // The prefilter's copy of the picture is as large as the picture; it goes with the switch.
    if (!on && m_pWide) {
        m_pWide->ReleasePictureCopy();
    }
    ApplyPrefilter();
    if (m_pCompare) {
        m_pCompare->SetPrefilter(on);
    }
}

void CViewLayout::ApplyPrefilter() {
    const MethodPrograms programs = Programs();
    for (std::size_t i = 0; i < m_Views.size(); ++i) {
        // In the grid, view i shows tile i, so m_Views and m_Tiles must keep the same order.
        // Outside it the view shows m_Method.
        const MethodChoice& method = IsAllInOne() ? m_Tiles[i] : m_Method;
        programs.ApplyPrefilter(*m_Views[i], method, m_bPrefilter);
    }
}

void CViewLayout::DeleteTiles() {
    for (CRenderView* view : m_Views) {
        delete view;
    }
    m_Views.clear();
}

void CViewLayout::DeleteCurrentShader() {
    delete m_pShader;
    m_pShader = nullptr;
}

// For the grid, m_Method becomes the first tile's method, so the curve shows that one. A button
// that stands for no method gives a negative type and changes nothing.
void CViewLayout::OnInterpolationType(unsigned buttonId) {
    if (buttonId == InterpolationType::kAllInOneButton) {
        DeleteCurrentShader();
        m_Method = m_Tiles.front();
        TellCurve();
        CreateAllInOneViews();
        return;
    }
    const int type = InterpolationType::TypeOfButton(buttonId);
    if (type < 0) {
        return;
    }
    ShowSingle(MethodChoice(type), false);
}

void CViewLayout::SelectMethod(const MethodChoice& method) {
    ShowSingle(method, true);
}

// With keepFamilyProgram a change from one family kernel to another keeps the linked program;
// without it the program is always created anew, as the buttons ask for.
void CViewLayout::ShowSingle(const MethodChoice& method, bool keepFamilyProgram) {
    // Coming from the grid, the single view is first built without a program; the loop below gives
    // it the new one.
    if (IsAllInOne()) {
        DeleteCurrentShader();
        CreateSingleView();
    }
    // Looked up after the step above, which may have deleted the program and set m_pShader to
    // null.
    auto* family = dynamic_cast<CSeparableProgram*>(m_pShader);
    m_Method = method;
    m_nMagFilter = method.MagFilter();
    if (m_Hooks.setTextureFilter) {
        m_Hooks.setTextureFilter(m_nMagFilter);
    }
    if (keepFamilyProgram && method.IsFamily() && family != nullptr) {
        // New weights for the program already built: no new program text, no link.
        family->SetKernel(method.Description());
    } else {
        DeleteCurrentShader();
        m_pShader = m_Hooks.Programs().Create(method);
    }
    TellCurve();
    // The view holds a bare pointer to m_pShader, so it must be told whenever the program may have
    // been replaced.
    for (CRenderView* view : m_Views) {
        view->SetShader(m_pShader, false);
        view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, m_nMagFilter);
    }
    ApplyPrefilter();
}

// The curve type is told for fixed methods only. Any other method reaches the curve through
// setCurveMethod alone, and the type told last stays as it was.
void CViewLayout::TellCurve() {
    if (m_Method.IsFixed() && m_Hooks.setCurveType) {
        m_Hooks.setCurveType(m_Method.Type());
    }
    if (m_Hooks.setCurveMethod) {
        m_Hooks.setCurveMethod(m_Method);
    }
}

// Outside the grid the tiles are just stored, to be used when the grid is next built. Inside it,
// unchanged tiles are left alone, and a change from one family kernel to another swaps weights and
// label in place.
void CViewLayout::SetTiles(const TileSet& tiles) {
    const TileSet previous = m_Tiles;
    m_Tiles = tiles;
    if (!IsAllInOne()) {
        return;
    }
    // While m_Method equals the old first tile it follows the new one, and the curve with it.
    if (m_Method == previous.front()) {
        m_Method = m_Tiles.front();
        TellCurve();
    }
    bool rebuild = false;
    for (std::size_t i = 0; i < m_Tiles.size(); ++i) {
        if (m_Tiles[i] == previous[i]) {
            continue;
        }
        CSeparableProgram* family = FamilyProgramOf(*m_Views[i]);
        // A changed tile can keep its program only if the new method is of the family and the view
        // already draws with a family program. One tile that cannot makes the whole grid be
        // rebuilt, which also covers tiles updated earlier in this loop.
        if (!m_Tiles[i].IsFamily() || family == nullptr) {
            rebuild = true;
            break;
        }
        family->SetKernel(m_Tiles[i].Description());
        m_Views[i]->SetLabel(MakeLabel(m_Tiles[i]));
    }
    if (rebuild) {
        CreateAllInOneViews();
    } else {
        ApplyPrefilter();
    }
}

CGLText* CViewLayout::MakeLabel(const MethodChoice& method) const {
    // A label starts a quarter of the tile from its left edge; one that would run past the tile
    // goes without its parameters.
    constexpr int kRoom = 266 * 3 / 4 - 6;
    std::u16string text = method.Label();
    // kRoom comes to 199 - 6 = 193, so a text 194 wide is shortened. Without a font that has its
    // lists the width is not measured and the full label stays.
    if (m_pFont != nullptr && m_pFont->HasLists() && m_pFont->TextWidth(text) > kRoom) {
        text = method.ShortLabel();
    }
    auto* label = new CGLText(m_pFont);
    label->SetText(text);
    return label;
}

// The view gets all the stored state, so a setting added to the layout has to be passed on here,
// in CreateAllInOneViews and in SetCompare.
void CViewLayout::CreateSingleView() {
    DeleteTiles();
    ++m_nBuildCount;
    auto* view = new CRenderView;
    // Viewports are given for a main view of 800 x 600; TileRect scales them to the real size.
    view->SetViewport(0, 0, 800, 600);
    view->SetShader(m_pShader, false);
    view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, m_nMagFilter);
    view->SetQuad(m_pZoomQuad);
    view->SetNoticeFont(m_pFont);
    view->SetColour(m_pColourStages);
    view->SetGrid(m_bGrid);
    view->SetFrameLine(m_bFrameLine);
    view->SetBackdrop(&m_Backdrop);
    view->SetCrossHair(m_bCrossHair, m_fCrossHairS, m_fCrossHairT);
    m_Views.push_back(view);
    ApplyPrefilter();
}

void CViewLayout::CreateAllInOneViews() {
    // The old views go before the program, as the single view may still point at it.
    DeleteTiles();
    DeleteCurrentShader();
    ++m_nBuildCount;
    const MethodPrograms programs = Programs();
    for (int i = 0; i < InterpolationType::kCount; ++i) {
        const MethodChoice& method = m_Tiles[static_cast<std::size_t>(i)];
        auto* view = new CRenderView;
        // Three tiles to a row, counted from the lower-left corner: tile 4 sits at (266, 200).
        // Three widths make 798, so two of the 800 columns stay free at the right.
        view->SetViewport(266 * (i % 3), 200 * (i / 3), 266, 200);
        view->SetLabel(MakeLabel(method));
        view->SetNoticeFont(m_pFont);
        view->SetColour(m_pColourStages);
        IFragmentProgram* program = programs.Create(method);
        // The flag is false for m_pShader, which the layout deletes itself, and true here, where
        // the layout keeps no pointer to the program. A method without a program passes null and
        // false.
        view->SetShader(program, program != nullptr);
        view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, method.MagFilter());
        view->SetQuad(m_pZoomQuad);
        view->SetGrid(m_bGrid);
        view->SetFrameLine(m_bFrameLine);
        view->SetBackdrop(&m_Backdrop);
        view->SetCrossHair(m_bCrossHair, m_fCrossHairS, m_fCrossHairT);
        programs.ApplyPrefilter(*view, method, m_bPrefilter);
        if (m_pReference != nullptr) {
            m_pReference->Show(*view, method);
        }
        m_Views.push_back(view);
    }
}

// Stored first, because the rebuild below reads it. The grid is rebuilt only if one of its tiles
// shows the reference.
void CViewLayout::SetReference(const CReferenceImage* reference) {
    m_pReference = reference;
    if (m_pCompare) {
        m_pCompare->SetReference(reference);
    }
    if (IsAllInOne() && std::any_of(m_Tiles.begin(), m_Tiles.end(), [](const MethodChoice& method) {
            return method.IsReference();
        })) {
        CreateAllInOneViews();
    }
}

void CViewLayout::SetCrossHair(bool shown, float s, float t) {
    m_bCrossHair = shown;
    m_fCrossHairS = s;
    m_fCrossHairT = t;
    for (CRenderView* view : m_Views) {
        view->SetCrossHair(shown, s, t);
    }
    if (m_pCompare) {
        m_pCompare->SetCrossHair(shown, s, t);
    }
}

// No loop over the views is needed: they and the comparison hold the address of m_Backdrop, and
// DrawFrame passes it on as well. The same goes for SetBackground.
void CViewLayout::SetPictureAlpha(bool hasAlpha) {
    m_Backdrop.pictureHasAlpha = hasAlpha;
}

void CViewLayout::SetBackground(Background background) {
    m_Backdrop.background = background;
}

void CViewLayout::SetFrameLine(bool shown) {
    m_bFrameLine = shown;
    for (CRenderView* view : m_Views) {
        view->SetFrameLine(shown);
    }
    if (m_pCompare) {
        m_pCompare->SetFrameLine(shown);
    }
}

void CViewLayout::SetGrid(bool shown) {
    m_bGrid = shown;
    for (CRenderView* view : m_Views) {
        view->SetGrid(shown);
    }
    if (m_pCompare) {
        m_pCompare->SetGrid(shown);
    }
}

void CViewLayout::OnPictureLoaded(int width, int height) {
    // A copy of the previous picture is of no use any more: the prefilter's, nor one a view's
    // program holds (the main view's while a comparison is drawn in its place, say).
    if (m_pWide) {
        m_pWide->ReleasePictureCopy();
    }
    std::vector<const CRenderView*> views(m_Views.begin(), m_Views.end());
    if (m_pCompare) {
        // Either view of the comparison may be null, hence the test in the loop below.
        views.insert(views.end(), {m_pCompare->ViewA(), m_pCompare->ViewB()});
    }
    for (const CRenderView* view : views) {
        if (view != nullptr && view->Shader() != nullptr) {
            view->Shader()->SetPictureCopy({});
        }
    }
    // For a method other than linear the texture is set to nearest filtering before the views take
    // the new size.
    if (m_Method.Type() != InterpolationType::kLinear && m_Hooks.setTextureFilter) {
        m_Hooks.setTextureFilter(GL_NEAREST);
    }
    SetImageSize(width, height);
}

// The grid is rebuilt from scratch for a new size, programs included, while the single view keeps
// its program and just takes the picture again. The comparison is told in either case.
void CViewLayout::SetImageSize(int width, int height) {
    m_nImageWidth = width;
    m_nImageHeight = height;
    if (m_pCompare) {
        m_pCompare->SetImage(m_pTexture, width, height);
    }
    if (IsAllInOne()) {
        CreateAllInOneViews();
    } else {
        for (CRenderView* view : m_Views) {
            view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, m_nMagFilter);
        }
    }
}

void CViewLayout::SetMainSize(int width, int height) {
    m_nMainWidth = width;
    m_nMainHeight = height;
}

// For a main view of 1600 x 1200 both factors are 2.
PixelRect CViewLayout::TileRect(const CRenderView& view) const {
    return view.ScaledViewport(m_nMainWidth / 800.0, m_nMainHeight / 600.0);
}

// Takes px and py from the upper-left corner. Where no view lies, such as the free strip beside
// the tiles, the result is null.
const CRenderView* CViewLayout::ViewAt(int px, int py) const {
    if (IsComparing() && m_pCompare && m_pCompare->ViewA() != nullptr) {
        // The comparison fills the main view.
        return px >= 0 && px < m_nMainWidth && py >= 0 && py < m_nMainHeight ? m_pCompare->ViewA()
                                                                             : nullptr;
    }
    for (const CRenderView* view : m_Views) {
        // Tiles are placed from the lower-left corner of the main view.
        const PixelRect place = TileRect(*view);
        // Turns the lower-left origin into an upper-left one: in a main view 600 high, a tile at y
        // = 0 of height 200 has its top at row 400. The ranges exclude their far ends, so a pixel
        // on a shared edge belongs to one tile.
        const int top = m_nMainHeight - place.y - place.height;
        if (px >= place.x && px < place.x + place.width && py >= top && py < top + place.height) {
            return view;
        }
    }
    return nullptr;
}

// The first view stands for the others, since tiles share one nominal size. Without views the main
// size is given, which also avoids front() on an empty list.
int CViewLayout::TileWidth() const {
    return m_Views.empty() ? m_nMainWidth : TileRect(*m_Views.front()).width;
}

int CViewLayout::TileHeight() const {
    return m_Views.empty() ? m_nMainHeight : TileRect(*m_Views.front()).height;
}

QString CViewLayout::ShaderFailures() const {
    QString text;
    if (IsComparing() && m_pCompare) {
        text += m_pCompare->ShaderFailures();
    }
    for (const CRenderView* view : m_Views) {
        if (view->ProgramFails()) {
            text += view->Shader()->FailureText() + QLatin1Char('\n');
        }
    }
    return text;
}

// The stored settings are applied at once, so SetColour may be called before any stages exist.
// Null detaches the stages from the views.
void CViewLayout::SetColourStages(IViewColour* stages) {
    m_pColourStages = stages;
    if (stages != nullptr) {
        stages->SetSettings(m_Colour);
    }
    for (CRenderView* view : m_Views) {
        view->SetColour(stages);
    }
    if (m_pCompare) {
        m_pCompare->SetColour(stages);
    }
}

void CViewLayout::SetColour(const ColourSettings& colour) {
    m_Colour = colour;
    if (m_pColourStages != nullptr) {
        m_pColourStages->SetSettings(colour);
    }
}

// -1 means that nothing is counted, as distinct from 0 clipped pixels.
long long CViewLayout::ClippedPixels() const {
    return m_pColourStages != nullptr && m_Colour.showClipping ? m_pColourStages->ClippedPixels()
                                                               : -1;
}

void CViewLayout::DrawFrame(CGLTexture& texture, const QuadTable& fullQuad, const ZoomWindow& zoom,
                            const FrameGeometry& given) {
    // Works on a copy, so the caller's geometry keeps its own backdrop.
    FrameGeometry geometry = given;
    geometry.backdrop = &m_Backdrop;
    if (m_pColourStages != nullptr) {
        // Reset before drawing, so that the count belongs to this frame alone.
        m_pColourStages->ResetCount();
    }
    if (!IsComparing()) {
        CFrameComposer::DrawFrame(m_Views, texture, fullQuad, zoom, geometry);
        return;
    }
    // The two views first, each into its texture, so that the frame is then drawn in one go:
    // the clear, the overview, the view composed from the two.
    m_pCompare->DrawViews(geometry.mainWidth, geometry.mainHeight);
    CFrameComposer::DrawFrame({}, texture, fullQuad, zoom, geometry);
    m_pCompare->Compose();
}

void CViewLayout::DrawOverlays(const FrameGeometry& geometry) {
    if (!IsComparing()) {
        CFrameComposer::DrawOverlays(m_Views, geometry);
        return;
    }
    m_pCompare->DrawOverlays(geometry.mainWidth, geometry.mainHeight);
}

bool CViewLayout::HasOverlays() const {
    return IsComparing() ? m_pCompare->HasOverlays() : CFrameComposer::HasOverlays(m_Views);
}

void CViewLayout::SetCompare(const CompareSettings& settings) {
    m_CompareSettings = settings;
    // The comparison is created on first use and given the state stored so far; from then on the
    // setters keep it current. Later calls change just its settings.
    if (!m_pCompare) {
        m_pCompare = std::make_unique<CCompareView>(Programs(), m_pFont);
        m_pCompare->SetLegend(m_bCompareLegend);
        m_pCompare->SetPrefilter(m_bPrefilter);
        m_pCompare->SetQuad(m_pZoomQuad);
        m_pCompare->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight);
        m_pCompare->SetReference(m_pReference);
        m_pCompare->SetGrid(m_bGrid);
        m_pCompare->SetFrameLine(m_bFrameLine);
        m_pCompare->SetBackdrop(&m_Backdrop);
        m_pCompare->SetColour(m_pColourStages);
        m_pCompare->SetCrossHair(m_bCrossHair, m_fCrossHairS, m_fCrossHairT);
    }
    m_pCompare->SetSettings(settings);
}

void CViewLayout::SetCompareLegend(bool shown) {
    m_bCompareLegend = shown;
    if (m_pCompare) {
        m_pCompare->SetLegend(shown);
    }
}

bool CViewLayout::ReadCompareViews(std::vector<std::uint8_t>& a, std::vector<std::uint8_t>& b) {
    // A frame that waited for a view computed off this thread holds no whole A or B.
    const bool waited = m_pWorker != nullptr && m_pWorker->Misses() > 0;
    // Also false when nothing is being compared. The tests come before ReadViews, so a frame that
    // waited is not read back.
    return IsComparing() && m_pCompare && !waited && m_pCompare->ReadViews(a, b);
}

// On false, `stats` is left untouched. The sizes passed are those of the last drawn views, which
// the bytes read back must match.
bool CViewLayout::LastCompareStats(CompareStats& stats) {
    std::vector<std::uint8_t> a;
    std::vector<std::uint8_t> b;
    if (!ReadCompareViews(a, b)) {
        return false;
    }
    stats =
        CompareImages::Stats(a.data(), b.data(), m_pCompare->LastWidth(), m_pCompare->LastHeight());
    return true;
}

// Reads the layout's own copy of the settings, so it works even before a comparison view exists.
int CViewLayout::CompareDividerX(int mainWidth) const {
    return CompareImages::DividerColumn(m_CompareSettings.divider, mainWidth);
}
