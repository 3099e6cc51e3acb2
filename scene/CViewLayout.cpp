#include "CViewLayout.h"

#include "CCompareView.h"
#include "CGLFont.h"
#include "CRenderView.h"
#include "CompareImages.h"
#include "IFragmentProgram.h"
#include "InterpolationType.h"

CViewLayout::CViewLayout(Hooks hooks, CGLTexture* texture, const QuadTable* zoomQuad, CGLFont* font)
    : m_Hooks(std::move(hooks)), m_pTexture(texture), m_pZoomQuad(zoomQuad), m_pFont(font) {}

CViewLayout::~CViewLayout() {
    DeleteViews();
    DeleteCurrentShader();
}

void CViewLayout::DeleteViews() {
    DeleteTiles();
    if (m_pCompare) {
        m_pCompare->Delete();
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

void CViewLayout::OnInterpolationType(unsigned buttonId) {
    DeleteCurrentShader();
    if (buttonId == InterpolationType::kAllInOneButton) {
        m_nInterpolationType = InterpolationType::kNearest;
        if (m_Hooks.setCurveType) {
            m_Hooks.setCurveType(m_nInterpolationType);
        }
        CreateAllInOneViews();
        return;
    }
    const int type = InterpolationType::TypeOfButton(buttonId);
    if (type < 0) {
        return;
    }
    if (IsAllInOne()) {
        CreateSingleView();
    }
    const InterpolationTypeInfo& info = InterpolationType::Info(type);
    m_nInterpolationType = type;
    m_nMagFilter = info.singleViewFilter;
    if (m_Hooks.setTextureFilter) {
        m_Hooks.setTextureFilter(m_nMagFilter);
    }
    if (info.shaderResource != 0 && m_Hooks.createShader) {
        m_pShader = m_Hooks.createShader(info.shaderResource);
    }
    if (m_Hooks.setCurveType) {
        m_Hooks.setCurveType(m_nInterpolationType);
    }
    for (CRenderView* view : m_Views) {
        view->SetShader(m_pShader, false);
        view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, m_nMagFilter);
    }
}

void CViewLayout::CreateSingleView() {
    DeleteTiles();
    ++m_nBuildCount;
    auto* view = new CRenderView;
    view->SetViewport(0, 0, 800, 600);
    view->SetShader(m_pShader, false);
    view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, m_nMagFilter);
    view->SetQuad(m_pZoomQuad);
    view->SetNoticeFont(m_pFont);
    view->SetGrid(m_bGrid);
    view->SetCrossHair(m_bCrossHair, m_fCrossHairS, m_fCrossHairT);
    m_Views.push_back(view);
}

void CViewLayout::CreateAllInOneViews() {
    DeleteTiles();
    DeleteCurrentShader();
    ++m_nBuildCount;
    for (int i = 0; i < InterpolationType::kCount; ++i) {
        const InterpolationTypeInfo& info = InterpolationType::Info(i);
        auto* label = new CGLText(m_pFont);
        label->SetText(info.label);
        auto* view = new CRenderView;
        view->SetViewport(266 * (i % 3), 200 * (i / 3), 266, 200);
        view->SetLabel(label);
        view->SetNoticeFont(m_pFont);
        GLint filter = info.singleViewFilter;
        if (info.shaderResource != 0 && m_Hooks.createShader) {
            view->SetShader(m_Hooks.createShader(info.shaderResource), true);
        } else {
            view->SetShader(nullptr, false);
        }
        view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, filter);
        view->SetQuad(m_pZoomQuad);
        view->SetGrid(m_bGrid);
        view->SetCrossHair(m_bCrossHair, m_fCrossHairS, m_fCrossHairT);
        m_Views.push_back(view);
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
    if (m_nInterpolationType != InterpolationType::kLinear && m_Hooks.setTextureFilter) {
        m_Hooks.setTextureFilter(GL_NEAREST);
    }
    SetImageSize(width, height);
}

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

const CRenderView* CViewLayout::ViewAt(int px, int py) const {
    if (IsComparing() && m_pCompare && m_pCompare->ViewA() != nullptr) {
        // The comparison fills the main view.
        return px >= 0 && px < 800 && py >= 0 && py < 600 ? m_pCompare->ViewA() : nullptr;
    }
    for (const CRenderView* view : m_Views) {
        // Tiles are placed from the lower-left corner of the 800 x 600 main view.
        const int top = 600 - view->ViewportY() - view->ViewportHeight();
        if (px >= view->ViewportX() && px < view->ViewportX() + view->ViewportWidth() &&
            py >= top && py < top + view->ViewportHeight()) {
            return view;
        }
    }
    return nullptr;
}

int CViewLayout::TileWidth() const {
    return IsAllInOne() ? 266 : 800;
}

int CViewLayout::TileHeight() const {
    return IsAllInOne() ? 200 : 600;
}

QString CViewLayout::ShaderFailures() const {
    QString text;
    if (IsComparing() && m_pCompare) {
        text += m_pCompare->ShaderFailures();
    }
    for (const CRenderView* view : m_Views) {
        if (view->Shader() != nullptr && !view->Shader()->IsUsable()) {
            text += view->Shader()->FailureText() + QLatin1Char('\n');
        }
    }
    return text;
}

void CViewLayout::DrawFrame(CGLTexture& texture, const QuadTable& fullQuad, const ZoomWindow& zoom,
                            const FrameGeometry& geometry) {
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
    if (!m_pCompare) {
        m_pCompare = std::make_unique<CCompareView>(m_Hooks.createShader, m_pFont);
        m_pCompare->SetLegend(m_bCompareLegend);
        m_pCompare->SetQuad(m_pZoomQuad);
        m_pCompare->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight);
        m_pCompare->SetGrid(m_bGrid);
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
    return IsComparing() && m_pCompare && m_pCompare->ReadViews(a, b);
}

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

int CViewLayout::CompareDividerX(int mainWidth) const {
    return CompareImages::DividerColumn(m_CompareSettings.divider, mainWidth);
}
