/*
 * Draws each of two methods into a texture of the main view's size and composes the main view from
 * the pair. A frame calls DrawViews(), which brings the views up to date and fills the targets,
 * then Compose(), which reads the targets, and last DrawOverlays(). The setters keep their value
 * for views that MakeView() builds later, and most also pass it on to the views that exist.
 * m_bCaptured says that the targets hold the pixels of the present methods, reference and
 * prefilter; a change of one of these clears it until the next DrawViews().
 */
#include "CCompareView.h"

#include <algorithm>

#include "CGLExtension.h"
#include "CGLFont.h"
#include "CGLSLShader.h"
#include "CGLTexture.h"
#include "CReferenceImage.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CTextureTarget.h"
#include "CompareImages.h"
#include "IFragmentProgram.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"
#include "PixelFill.h"
#include "ShaderSources.h"

namespace {

// The framebuffers bound for drawing and for reading, to go back to.
struct Bindings {
    GLint draw = 0;
    GLint read = 0;

    // GL keeps the two bindings apart, so a frame may draw to one framebuffer while another is
    // bound for reading; both have to be asked for.
    static Bindings Current() {
        Bindings bindings;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bindings.draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bindings.read);
        return bindings;
    }
    void Restore() const {
        CGLExtension& gl = CGLExtension::GetInstance();
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    }
};

// Maps a pixel edge, not a pixel centre, to the range -1 to 1: of 800 pixels, edge 0 gives -1,
// edge 400 gives 0 and edge 800 gives 1. The 2.0 keeps the division out of integers. The results
// are positions only while both matrices are the identity, as DrawViews() sets them.
double ToNdc(int pixel, int size) {
    return 2.0 * pixel / size - 1.0;
}

}  // namespace

CCompareView::CCompareView(MethodPrograms programs, CGLFont* font)
    : m_Programs(std::move(programs)), m_pFont(font) {}

// GL objects go here, so the context has to be current at destruction too.
CCompareView::~CCompareView() {
    Delete();
}

// The settings and the two shown methods stay. UpdateView() builds anew all the same, because it
// trusts the shown method only while there is a view. Clearing the tried flag lets the difference
// program be built again in a new context.
void CCompareView::Delete() {
    m_ViewA.reset();
    m_ViewB.reset();
    m_TargetA.Delete();
    m_TargetB.Delete();
    m_nWidth = 0;
    m_nHeight = 0;
    m_pDifference.reset();
    m_bDifferenceTried = false;
    m_bCaptured = false;
}

void CCompareView::SetSettings(const CompareSettings& settings) {
    // Only another method makes the captured pixels wrong. Mode, divider, gain and the flicker
    // side are applied while composing, so the same pair of textures still serves them and
    // ReadViews().
    if (settings.methodA != m_Settings.methodA || settings.methodB != m_Settings.methodB) {
        m_bCaptured = false;
    }
    // The views follow in the next DrawViews(), where RebuildViews() compares them with these
    // methods.
    m_Settings = settings;
}

void CCompareView::SetImage(CGLTexture* texture, int imageWidth, int imageHeight) {
    m_pTexture = texture;
    m_nImageWidth = imageWidth;
    m_nImageHeight = imageHeight;
    for (CRenderView* view : {m_ViewA.get(), m_ViewB.get()}) {
        if (view != nullptr) {
            // A view drawn as stored keeps the texture it has and only learns the new size; any
            // other view moves to the new picture. Each keeps its own magnification filter.
            view->SetImage(view->DrawnAsStored() ? view->Texture() : texture, imageWidth,
                           imageHeight, view->MagFilter());
        }
    }
}

void CCompareView::SetReference(const CReferenceImage* reference) {
    m_pReference = reference;
    m_bCaptured = false;
    // A side showing the reference is built again with it.
    if (m_ViewA && m_ViewMethodA.IsReference()) {
        // Built here because UpdateView() would not do it: the method is still the same reference
        // choice, and only what it shows has changed.
        m_ViewA = MakeView(m_ViewMethodA);
    }
    if (m_ViewB && m_ViewMethodB.IsReference()) {
        m_ViewB = MakeView(m_ViewMethodB);
    }
}

// Needs no new views. ApplyPrefilter() is given the method each view shows now, not the one in
// m_Settings, which may already be ahead of the view until the next frame.
void CCompareView::SetPrefilter(bool on) {
    if (on != m_bPrefilter) {
        m_bCaptured = false;
    }
    m_bPrefilter = on;
    if (m_ViewA) {
        m_Programs.ApplyPrefilter(*m_ViewA, m_ViewMethodA, on);
    }
    if (m_ViewB) {
        m_Programs.ApplyPrefilter(*m_ViewB, m_ViewMethodB, on);
    }
}

// While this is null, DrawViews() returns before it builds or draws a view.
void CCompareView::SetQuad(const QuadTable* quad) {
    m_pQuad = quad;
    for (CRenderView* view : {m_ViewA.get(), m_ViewB.get()}) {
        if (view != nullptr) {
            view->SetQuad(quad);
        }
    }
}

void CCompareView::SetFrameLine(bool shown) {
    m_bFrameLine = shown;
    for (CRenderView* view : {m_ViewA.get(), m_ViewB.get()}) {
        if (view != nullptr) {
            view->SetFrameLine(shown);
        }
    }
}

void CCompareView::SetGrid(bool shown) {
    m_bGrid = shown;
    for (CRenderView* view : {m_ViewA.get(), m_ViewB.get()}) {
        if (view != nullptr) {
            view->SetGrid(shown);
        }
    }
}

void CCompareView::SetCrossHair(bool shown, float s, float t) {
    m_bCrossHair = shown;
    m_fCrossHairS = s;
    m_fCrossHairT = t;
    for (CRenderView* view : {m_ViewA.get(), m_ViewB.get()}) {
        if (view != nullptr) {
            view->SetCrossHair(shown, s, t);
        }
    }
}

void CCompareView::SetColour(IViewColour* colour) {
    m_pColour = colour;
    for (const auto& view : {m_ViewA.get(), m_ViewB.get()}) {
        if (view != nullptr) {
            view->SetColour(colour);
        }
    }
}

std::unique_ptr<CRenderView> CCompareView::MakeView(const MethodChoice& method) const {
    // Built as the layout builds its single view of that method, so the pixels are that view's.
    auto view = std::make_unique<CRenderView>();
    // The views work in units of an 800 x 600 area, and the real size arrives as the factors given
    // to Draw(): a main view of 1200 x 900 is drawn with 1.5 and 1.5.
    view->SetViewport(0, 0, 800, 600);
    IFragmentProgram* program = m_Programs.Create(method);
    // Create() may give null for a method, and the second argument is then false.
    view->SetShader(program, program != nullptr);
    view->SetImage(m_pTexture, m_nImageWidth, m_nImageHeight, method.MagFilter());
    view->SetQuad(m_pQuad);
    view->SetNoticeFont(m_pFont);
    view->SetColour(m_pColour);
    view->SetGrid(m_bGrid);
    view->SetFrameLine(m_bFrameLine);
    view->SetBackdrop(m_pBackdrop);
    view->SetCrossHair(m_bCrossHair, m_fCrossHairS, m_fCrossHairT);
    m_Programs.ApplyPrefilter(*view, method, m_bPrefilter);
    if (m_pReference != nullptr) {
        // Comes last, after SetImage() and the prefilter, so that what Show() sets on the view is
        // not overwritten.
        m_pReference->Show(*view, method);
    }
    return view;
}

void CCompareView::UpdateView(std::unique_ptr<CRenderView>& view, MethodChoice& shown,
                              const MethodChoice& method) const {
    if (view && shown == method) {
        return;
    }
    // Null when there is no view yet, when the view has no shader and when its shader is of
    // another class; all three lead to a new view.
    auto* family = view ? dynamic_cast<CSeparableProgram*>(view->Shader()) : nullptr;
    if (family != nullptr && method.IsFamily()) {
        family->SetKernel(method.Description());
        // SetKernel() changes the kernel alone, and the prefilter depends on the method, so it is
        // applied again. MakeView() does this itself in the other branch.
        m_Programs.ApplyPrefilter(*view, method, m_bPrefilter);
    } else {
        view = MakeView(method);
    }
    // LabelA() and LabelB() read this, so the labels change together with the views and not
    // already with the settings.
    shown = method;
}

void CCompareView::RebuildViews() {
    UpdateView(m_ViewA, m_ViewMethodA, m_Settings.methodA);
    UpdateView(m_ViewB, m_ViewMethodB, m_Settings.methodB);
}

QString CCompareView::ShaderFailures() const {
    QString text;
    for (const CRenderView* view : {m_ViewA.get(), m_ViewB.get()}) {
        if (view != nullptr && view->ProgramFails()) {
            text += view->Shader()->FailureText() + QLatin1Char('\n');
        }
    }
    return text;
}

bool CCompareView::PrepareTargets(int width, int height) {
    // Asking A for its size is enough: the two targets are created with one size and, on failure,
    // deleted together.
    if (m_TargetA.IsValid() && m_TargetB.IsValid() && m_TargetA.Width() == width &&
        m_TargetA.Height() == height) {
        return true;
    }
    // Stored before the targets are tried, because Compose() needs the size even when there are
    // none, to draw A's view alone.
    m_nWidth = width;
    m_nHeight = height;
    if (m_TargetA.Create(width, height) && m_TargetB.Create(width, height)) {
        return true;
    }
    // One target is of no use without the other, so a half-made pair gives its memory back.
    m_TargetA.Delete();
    m_TargetB.Delete();
    m_Failure = QStringLiteral("no texture targets of %1 x %2 pixels for the compared views")
                    .arg(width)
                    .arg(height);
    return false;
}

void CCompareView::DrawMethod(CRenderView& view, double sx, double sy) {
    // As a frame starts: the picture bound, so the view's filter goes to it, colour white.
    m_pTexture->BindTexture();
    glColor3f(1.0f, 1.0f, 1.0f);
    view.Draw(sx, sy);
}

void CCompareView::DrawViews(int mainWidth, int mainHeight) {
    // The flags are cleared first, so that each early return leaves a state Compose() understands.
    // Without a picture, quad or size no view counts as drawn and it does nothing; without targets
    // the views count as drawn but not as captured, and it shows A's view alone.
    m_Failure.clear();
    m_bCaptured = false;
    m_bViewsDrawn = false;
    if (m_pTexture == nullptr || m_pQuad == nullptr || mainWidth <= 0 || mainHeight <= 0) {
        return;
    }
    RebuildViews();
    m_bViewsDrawn = true;
    if (!PrepareTargets(mainWidth, mainHeight)) {
        return;
    }
    // Binding a target replaces the frame's framebuffer, which the caller expects to find bound
    // again.
    const Bindings frame = Bindings::Current();
    // As a frame starts, so that each target holds the single view's pixels.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto [target, view] :
         {std::pair{&m_TargetA, m_ViewA.get()}, std::pair{&m_TargetB, m_ViewB.get()}}) {
        target->Bind();
        glClear(GL_COLOR_BUFFER_BIT);
        DrawMethod(*view, mainWidth / 800.0, mainHeight / 600.0);
    }
    frame.Restore();
    m_bCaptured = true;
}

void CCompareView::Compose() {
    if (!m_bViewsDrawn) {
        return;
    }
    if (!m_bCaptured) {
        // Something to look at all the same: A's view, said to be alone by Failure().
        DrawMethod(*m_ViewA, m_nWidth / 800.0, m_nHeight / 600.0);
    }
    // The quads below run from -1 to 1, so the viewport has to be exactly the main view at the
    // frame's lower-left corner.
    glViewport(0, 0, m_nWidth, m_nHeight);
    // Targets that were not captured are not drawn from, hence Off. DrawDecorations() still goes
    // by the mode in the settings.
    switch (m_bCaptured ? m_Settings.mode : CompareMode::Off) {
        case CompareMode::Split: {
            // DrawDecorations() takes the divider line from the same function, so the line sits on
            // the seam. The two parts share the edge x and leave neither gap nor overlap: with 800
            // columns and x = 300, A fills 0 to 299 and B 300 to 799.
            const int x = CompareImages::DividerColumn(m_Settings.divider, m_nWidth);
            DrawTarget(m_TargetA, 0, x);
            DrawTarget(m_TargetB, x, m_nWidth);
            break;
        }
        case CompareMode::Flicker:
            DrawTarget(m_Settings.showingB ? m_TargetB : m_TargetA, 0, m_nWidth);
            break;
        case CompareMode::Difference:
            DrawDifference();
            break;
        case CompareMode::Off:
            break;
    }
    DrawDecorations();
    // Drawing a target bound its texture and the decorations switched texturing off, so the
    // picture is bound again for what the frame draws next.
    m_pTexture->BindTexture();
    glColor3f(1.0f, 1.0f, 1.0f);
}

void CCompareView::DrawTarget(const CTextureTarget& target, int x0, int x1) {
    // A divider at an edge of the view leaves one side without columns.
    if (x1 <= x0) {
        return;
    }
    // The same fraction of the width is used in the texture and on the screen, which puts each
    // texel on its own pixel: x0 = 200 of 800 gives s = 0.25 and the position -0.5.
    const double s0 = static_cast<double>(x0) / m_nWidth;
    const double s1 = static_cast<double>(x1) / m_nWidth;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target.Texture());
    // The texels as they are, one per pixel: the view's own bytes.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    glTexCoord2d(s0, 0.0);
    glVertex2d(ToNdc(x0, m_nWidth), -1.0);
    glTexCoord2d(s1, 0.0);
    glVertex2d(ToNdc(x1, m_nWidth), -1.0);
    glTexCoord2d(s1, 1.0);
    glVertex2d(ToNdc(x1, m_nWidth), 1.0);
    glTexCoord2d(s0, 1.0);
    glVertex2d(ToNdc(x0, m_nWidth), 1.0);
    glEnd();
    // The mode is shared GL state. Left at GL_REPLACE, textured drawing that follows would ignore
    // the current colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
}

void CCompareView::DrawDifference() {
    // The GPU path gives up only before it fills the viewport, so the CPU path does not draw over
    // a partial picture.
    m_bLastOnGpu = !m_bForceCpu && DrawDifferenceOnGpu();
    if (!m_bLastOnGpu) {
        DrawDifferenceOnCpu();
    }
}

bool CCompareView::EnsureDifferenceProgram() {
    // The flag is set whether or not the build works, so a failed build is not repeated in each
    // frame; Delete() resets it.
    if (!m_bDifferenceTried) {
        m_bDifferenceTried = true;
        // Built and linked once; without shader objects it stays unusable and the CPU draws.
        m_pDifference = std::make_unique<CGLSLShader>();
        m_pDifference->CreateProgramFromText(
            ShaderSources::Program({}, {"compare_difference.frag"}));
        m_pDifference->LinkProgram();
    }
    return m_pDifference && m_pDifference->IsUsable();
}

bool CCompareView::DrawDifferenceOnGpu() {
    if (!EnsureDifferenceProgram()) {
        return false;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    CGLSLShader& program = *m_pDifference;
    // GL answers -1 for a uniform that the linked program does not use, and the map needs both
    // samplers.
    const GLint samplerB = gl.glGetUniformLocationARB(program.ProgramHandle(), "ViewB");
    if (!program.SetTexture("ViewA", m_TargetA.Texture()) || samplerB == -1) {
        program.DisableShader();
        return false;
    }
    gl.glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_TargetB.Texture());
    // Writes to the program in use, so it has to stand between the SetTexture() call above and
    // DisableShader().
    gl.glUniform1iARB(samplerB, 1);
    gl.glActiveTexture(GL_TEXTURE0);
    program.SetParam("fWidth", static_cast<float>(m_nWidth));
    program.SetParam("fHeight", static_cast<float>(m_nHeight));
    // A gain below 1 counts as 1 here, in the CPU path and in the legend, so that the three agree.
    program.SetParam("fGain", static_cast<float>(std::max(1, m_Settings.gain)));
    program.SetParam("fSigned", m_Settings.signedDifference ? 1.0f : 0.0f);
    FillViewport();
    program.DisableShader();
    // B's texture is drawn into again in the next frame, so it does not stay bound to unit 1. Unit
    // 0 is made active last, because texture calls elsewhere go to the active unit.
    gl.glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.glActiveTexture(GL_TEXTURE0);
    return true;
}

void CCompareView::DrawDifferenceOnCpu() {
    std::vector<std::uint8_t> a;
    std::vector<std::uint8_t> b;
    if (!ReadTarget(m_TargetA, a) || !ReadTarget(m_TargetB, b)) {
        // Set while composing, so Failure() is final for a frame only after Compose(). The main
        // view then gets the decorations and no map.
        m_Failure = QStringLiteral("the compared views could not be read back");
        return;
    }
    std::vector<std::uint8_t> difference(a.size());
    CompareImages::Difference(a.data(), b.data(), m_nWidth, m_nHeight, std::max(1, m_Settings.gain),
                              m_Settings.signedDifference, difference.data());
    glDisable(GL_TEXTURE_2D);
    // With identity matrices this is the lower-left corner, where the bottom-up rows begin.
    glRasterPos2d(-1.0, -1.0);
    // GL then takes each row to start at a multiple of four bytes: 5 pixels of 3 bytes fill 15,
    // and the next row starts at 16. The rows of RowSize() bytes have to agree with this.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(m_nWidth, m_nHeight, GL_BGR, GL_UNSIGNED_BYTE, difference.data());
}

bool CCompareView::ReadTarget(CTextureTarget& target, std::vector<std::uint8_t>& out) const {
    if (!target.IsValid()) {
        return false;
    }
    out.assign(static_cast<std::size_t>(RowSize(target.Width()) * target.Height()), 0);
    const Bindings bound = Bindings::Current();
    // ReadBgr() is told the drawing framebuffer only; Restore() then sets the reading one as well,
    // which may be another.
    const bool read = target.ReadBgr(out.data(), static_cast<GLuint>(bound.draw));
    bound.Restore();
    return read;
}

bool CCompareView::ReadViews(std::vector<std::uint8_t>& a, std::vector<std::uint8_t>& b) {
    // The flag comes first because the targets can be valid and yet hold the pixels of an earlier
    // method. If B cannot be read, a has been filled already.
    return m_bCaptured && ReadTarget(m_TargetA, a) && ReadTarget(m_TargetB, b);
}

void CCompareView::DrawLabel(const std::u16string& text, int x, bool alignRight) {
    if (m_pFont == nullptr || !m_pFont->HasLists()) {
        return;
    }
    // For a right-aligned label x is where the text ends: x = 790 and a text 120 pixels wide start
    // it at 670.
    const int left = alignRight ? x - m_pFont->TextWidth(text) : x;
    // Raised by the descent, so that letters reaching below the baseline still keep 10 pixels from
    // the lower edge.
    const int baseline = 10 + m_pFont->Descent();
    m_pFont->PrintBackedTextAt(ToNdc(left, m_nWidth), ToNdc(baseline, m_nHeight), text);
}

// Runs in Compose() and again after the overlays, so it sets the viewport and texturing it needs
// itself.
void CCompareView::DrawDecorations() {
    glViewport(0, 0, m_nWidth, m_nHeight);
    glDisable(GL_TEXTURE_2D);
    const std::u16string labelA = LabelA();
    const std::u16string labelB = LabelB();
    switch (m_Settings.mode) {
        case CompareMode::Split: {
            DrawLabel(labelA, 10, false);
            DrawLabel(labelB, m_nWidth - 10, true);
            // Over the labels, where a divider near an edge meets them. Dark edges around a
            // light core, so the line reads on any picture.
            const int x = CompareImages::DividerColumn(m_Settings.divider, m_nWidth);
            glColor3f(0.1f, 0.1f, 0.1f);
            // For x = 400 the dark band covers columns 398 to 401 and the light core 399 and 400.
            // Near an edge it is cut off: x = 1 leaves columns 0 to 2.
            FillViewportPixels(std::max(0, x - kDividerHalfWidth), 0,
                               std::min(m_nWidth, x + kDividerHalfWidth), m_nHeight, m_nWidth,
                               m_nHeight);
            glColor3f(1.0f, 1.0f, 1.0f);
            FillViewportPixels(std::max(0, x - 1), 0, std::min(m_nWidth, x + 1), m_nHeight,
                               m_nWidth, m_nHeight);
            break;
        }
        case CompareMode::Flicker:
            // Only one side is on show at a time, so its letter goes in front of the label.
            DrawLabel((QStringLiteral("%1: ").arg(m_Settings.showingB ? 'B' : 'A') +
                       QString::fromStdU16String(m_Settings.showingB ? labelB : labelA))
                          .toStdU16String(),
                      10, false);
            break;
        case CompareMode::Difference:
            if (m_bLegend) {
                DrawLegend();
            }
            break;
        case CompareMode::Off:
            break;
    }
    glColor3f(1.0f, 1.0f, 1.0f);
}

void CCompareView::DrawLegend() {
    if (m_pFont == nullptr || !m_pFont->HasLists()) {
        return;
    }
    // Top right: the map's name, then a bar from the lowest to the highest level with the
    // difference, in 8-bit levels, that each end stands for.
    const int gain = std::max(1, m_Settings.gain);
    const bool isSigned = m_Settings.signedDifference;
    // The smallest difference that reaches the end of the scale, rounded up. For a gain of 4 that
    // is 258 / 4 = 64 unsigned, as 63 x 4 = 252 falls short of 255, and 130 / 4 = 32 signed.
    const int reach = isSigned ? (127 + gain - 1) / gain : (255 + gain - 1) / gain;
    const std::u16string title =
        (isSigned ? QStringLiteral("A - B  x%1, grey = 0") : QStringLiteral("|A - B|  x%1"))
            .arg(gain)
            .toStdU16String();
    const std::u16string low =
        (isSigned ? QStringLiteral("-%1").arg(reach) : QStringLiteral("0")).toStdU16String();
    const std::u16string high =
        (isSigned ? QStringLiteral("+%1") : QStringLiteral("%1")).arg(reach).toStdU16String();
    constexpr int kMargin = 6;
    constexpr int kBarWidth = 100;
    constexpr int kBarHeight = 8;
    const int lineHeight = m_pFont->Ascent() + m_pFont->Descent();
    const int barLine =
        m_pFont->TextWidth(low) + m_pFont->TextWidth(high) + kBarWidth + 2 * kMargin;
    // The box fits the wider of the title and the line of low figure, bar and high figure, whose
    // inner gaps are already in barLine; the margins added here are the outer ones.
    const int width = std::max(m_pFont->TextWidth(title), barLine) + 2 * kMargin;
    const int height = 2 * lineHeight + 3 * kMargin;
    const int right = m_nWidth - 4;
    const int top = m_nHeight - 4;
    const int left = right - width;
    const int bottom = top - height;
    glColor3f(0.12f, 0.12f, 0.12f);
    FillViewportPixels(left, bottom, right, top, m_nWidth, m_nHeight);
    glColor3f(1.0f, 1.0f, 1.0f);
    // The title is placed down from the top of the box by its ascent, the figures up from the
    // bottom by their descent, so neither line leaves the box.
    const int titleBaseline = top - kMargin - m_pFont->Ascent();
    m_pFont->PrintTextAt(ToNdc(left + kMargin, m_nWidth), ToNdc(titleBaseline, m_nHeight), title);
    const int barBaseline = bottom + kMargin + m_pFont->Descent();
    m_pFont->PrintTextAt(ToNdc(left + kMargin, m_nWidth), ToNdc(barBaseline, m_nHeight), low);
    m_pFont->PrintTextAt(ToNdc(right - kMargin - m_pFont->TextWidth(high), m_nWidth),
                         ToNdc(barBaseline, m_nHeight), high);
    const int barLeft = left + kMargin + m_pFont->TextWidth(low) + kMargin;
    const int barBottom = barBaseline + 1;
    // Gives the left corners one grey and the right corners the other, and leaves the steps
    // between to GL's smooth shading.
    const auto ramp = [&](int x0, int x1, float from, float to) {
        glBegin(GL_QUADS);
        glColor3f(from, from, from);
        glVertex2d(ToNdc(x0, m_nWidth), ToNdc(barBottom, m_nHeight));
        glColor3f(to, to, to);
        glVertex2d(ToNdc(x1, m_nWidth), ToNdc(barBottom, m_nHeight));
        glVertex2d(ToNdc(x1, m_nWidth), ToNdc(barBottom + kBarHeight, m_nHeight));
        glColor3f(from, from, from);
        glVertex2d(ToNdc(x0, m_nWidth), ToNdc(barBottom + kBarHeight, m_nHeight));
        glEnd();
    };
    // Two halves put the grey of level 128, which stands for no difference, exactly in the middle;
    // one ramp from 0 to 1 would have 127.5 there.
    if (isSigned) {
        ramp(barLeft, barLeft + kBarWidth / 2, 0.0f, 128.0f / 255.0f);
        ramp(barLeft + kBarWidth / 2, barLeft + kBarWidth, 128.0f / 255.0f, 1.0f);
    } else {
        ramp(barLeft, barLeft + kBarWidth, 0.0f, 1.0f);
    }
    glColor3f(1.0f, 1.0f, 1.0f);
}

void CCompareView::DrawOverlays(int mainWidth, int mainHeight) {
    // The decorations are placed by the size of the last DrawViews(), so a frame of another size
    // gets none.
    if (!HasOverlays() || mainWidth != m_nWidth || mainHeight != m_nHeight) {
        return;
    }
    // One view is enough: SetGrid() and SetCrossHair() give both views the same values, and the
    // overlays lie over the whole composed picture.
    m_ViewA->DrawOverlays(mainWidth / 800.0, mainHeight / 600.0);
    DrawDecorations();
    glEnable(GL_TEXTURE_2D);
    glColor3f(1.0f, 1.0f, 1.0f);
}

bool CCompareView::HasOverlays() const {
    return m_ViewA != nullptr && m_ViewA->HasOverlays();
}
