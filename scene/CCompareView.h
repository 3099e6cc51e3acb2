#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Background.h"
#include "CTextureTarget.h"
#include "CompareSettings.h"
#include "GLHeaders.h"
#include "MethodChoice.h"
#include "MethodPrograms.h"

class CGLFont;
class CGLSLShader;
class CGLTexture;
class CReferenceImage;
class CRenderView;
class IFragmentProgram;
class IViewColour;
class QuadTable;

// The main view of a comparison of two methods. Each frame draws A's view and B's view, each
// into a texture of the main view's size (CTextureTarget) exactly as the single view of that
// method draws the main view; the main view is then composed from the two:
//   Split       A left of the divider, B right of it, a light divider line, each side labelled;
//   Flicker     A or B as CompareSettings::showingB says, labelled;
//   Difference  per channel |A - B| x gain (or the signed map) by a fragment program reading both
//               textures, with a small legend of the scale when the legend is on.
// Without a usable difference program (no shader objects) the difference is read back, worked
// out by CompareImages::Difference and drawn with glDrawPixels: slower, the same pixels.
// Since both views are kept, the figures of the last frame can be read in every mode.
//
// GL objects are made on first draw and go with Delete(), which needs the context current.
class CCompareView {
public:
    // The divider line covers columns [x - kDividerHalfWidth, x + kDividerHalfWidth) around the
    // divider column x.
    static constexpr int kDividerHalfWidth = 2;
    // The labels and the legend stay within this many rows of the main view's lower and upper
    // edges respectively.
    static constexpr int kLabelBand = 48;

    CCompareView(MethodPrograms programs, CGLFont* font);
    ~CCompareView();
    CCompareView(const CCompareView&) = delete;
    CCompareView& operator=(const CCompareView&) = delete;

    // Rebuilds A's and B's views when their methods change (a family kernel that becomes another
    // family kernel keeps its program); the rest takes effect next frame.
    void SetSettings(const CompareSettings& settings);
    const CompareSettings& Settings() const { return m_Settings; }
    // The labels drawn over A's and B's views (each method's tile label), as last drawn.
    std::u16string LabelA() const { return m_ViewMethodA.Label(); }
    std::u16string LabelB() const { return m_ViewMethodB.Label(); }
    void SetImage(CGLTexture* texture, int imageWidth, int imageHeight);
    void SetQuad(const QuadTable* quad);
    // What a side of MethodChoice::Reference() shows (CReferenceImage::Show); not owned.
    void SetReference(const CReferenceImage* reference);
    void SetGrid(bool shown);
    void SetFrameLine(bool shown);
    // What both views show behind a transparent picture (CRenderView::SetBackdrop); not owned.
    void SetBackdrop(const Backdrop* backdrop) { m_pBackdrop = backdrop; }
    // Linear light and clipping for A's and B's views (not owned).
    void SetColour(IViewColour* colour);
    void SetCrossHair(bool shown, float s, float t);
    // The difference view's legend; on by default (the window's), off for files.
    void SetLegend(bool shown) { m_bLegend = shown; }
    bool ShowsLegend() const { return m_bLegend; }
    // The prefilter of minified views in A's and B's views (CViewLayout::SetPrefilter).
    void SetPrefilter(bool on);
    bool Prefilter() const { return m_bPrefilter; }
    // For tests: work the difference out on the CPU even when the program is usable.
    void SetForceCpuDifference(bool force) { m_bForceCpu = force; }

    // A frame of a comparison is drawn in two steps. First, before the frame is cleared, A's
    // and B's views of a mainWidth x mainHeight main view go into their textures; the frame's
    // framebuffer stays bound.
    void DrawViews(int mainWidth, int mainHeight);
    // Then, into the cleared frame, whose main view is at its lower-left corner, the main view
    // composed from the two. Leaves texturing on and the colour white, as a frame does.
    void Compose();
    // The grid and cross-hair over the composed view, with the divider, labels and legend on top
    // again; nothing when neither is shown.
    void DrawOverlays(int mainWidth, int mainHeight);
    bool HasOverlays() const;

    // A's and B's views of the last frame, each bottom-up BGR rows of RowSize(width) bytes of
    // the main view's size. False before the first frame or when they could not be read.
    bool ReadViews(std::vector<std::uint8_t>& a, std::vector<std::uint8_t>& b);
    int LastWidth() const { return m_nWidth; }
    int LastHeight() const { return m_nHeight; }
    // Whether the last Difference frame ran the difference program (else the CPU path).
    bool DifferenceOnGpu() const { return m_bLastOnGpu; }
    // Why the last frame could not keep the two views, else empty.
    const QString& Failure() const { return m_Failure; }

    // A's and B's views (null until the first SetSettings); what they show is the single view's.
    const CRenderView* ViewA() const { return m_ViewA.get(); }
    const CRenderView* ViewB() const { return m_ViewB.get(); }
    // The compiler's or linker's messages of A's and B's programs that do not work, else empty.
    QString ShaderFailures() const;

    // Deletes the views with their programs, the two textures and the difference program; they
    // are made again by the next frame.
    void Delete();

private:
    std::unique_ptr<CRenderView> MakeView(const MethodChoice& method) const;
    // A's or B's view brought to `method`, built anew unless it can keep its program.
    void UpdateView(std::unique_ptr<CRenderView>& view, MethodChoice& shown,
                    const MethodChoice& method) const;
    void RebuildViews();
    bool PrepareTargets(int width, int height);
    void DrawMethod(CRenderView& view, double sx, double sy);
    bool ReadTarget(CTextureTarget& target, std::vector<std::uint8_t>& out) const;
    void DrawTarget(const CTextureTarget& target, int x0, int x1);
    void DrawDifference();
    bool DrawDifferenceOnGpu();
    void DrawDifferenceOnCpu();
    void DrawDecorations();
    void DrawLabel(const std::u16string& text, int x, bool alignRight);
    void DrawLegend();
    bool EnsureDifferenceProgram();

    MethodPrograms m_Programs;
    CGLFont* m_pFont;
    CompareSettings m_Settings;
    CGLTexture* m_pTexture = nullptr;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    const QuadTable* m_pQuad = nullptr;
    const CReferenceImage* m_pReference = nullptr;
    bool m_bGrid = false;
    bool m_bFrameLine = true;
    const Backdrop* m_pBackdrop = nullptr;
    IViewColour* m_pColour = nullptr;
    bool m_bCrossHair = false;
    float m_fCrossHairS = 0.0f;
    float m_fCrossHairT = 0.0f;
    bool m_bLegend = true;
    bool m_bForceCpu = false;
    bool m_bPrefilter = false;
    std::unique_ptr<CRenderView> m_ViewA;
    std::unique_ptr<CRenderView> m_ViewB;
    // What A's and B's views show.
    MethodChoice m_ViewMethodA;
    MethodChoice m_ViewMethodB;
    CTextureTarget m_TargetA;
    CTextureTarget m_TargetB;
    std::unique_ptr<CGLSLShader> m_pDifference;
    bool m_bDifferenceTried = false;
    bool m_bLastOnGpu = false;
    bool m_bCaptured = false;
    bool m_bViewsDrawn = false;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QString m_Failure;
};
