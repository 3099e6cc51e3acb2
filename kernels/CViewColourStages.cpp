/*
 * Wraps the drawing of a picture in the colour steps that its settings ask for: encoding linear
 * values to sRGB, or marking and counting clipped pixels. BeginPicture picks a stage and, where
 * needed, redirects drawing into an offscreen target; the caller draws, and EndPicture brings the
 * result into the frame and restores the bindings. The two calls must come in pairs, because the
 * stage, viewport and previous bindings are kept in members between them. LinearPicture separately
 * keeps a decoded float copy of one picture. Programs and targets are made on first use and kept
 * until Delete, and the work needs a current GL context.
 */
#include "CViewColourStages.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>

#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "ClipRule.h"
#include "PictureTextureFormat.h"
#include "PixelFill.h"
#include "ShaderSources.h"

namespace {

const char* const kNeedsShaders =
    "Needs the shader extensions (GL_ARB_fragment_shader, GL_ARB_vertex_shader), which this "
    "driver lacks";

// The extension string is null when GL cannot answer, for instance without a current context; that
// counts as not having the extension.
bool HasExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return list != nullptr && ExtensionListContains(list, name);
}

// Float textures are core from OpenGL 3.0. atoi stops at the first character that is no digit, so
// "3.3.0" gives 3 and passes, while "2.1" gives 2 and has to name the extension.
bool HasFloatTextures() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return (version != nullptr && std::atoi(version) >= 3) || HasExtension("GL_ARB_texture_float");
}

}  // namespace

// The occlusion queries that count the clipped pixels, and the vector uniform of the pass.
struct CViewColourStages::Entry {
    PFNGLGENQUERIESPROC genQueries = nullptr;
    PFNGLDELETEQUERIESPROC deleteQueries = nullptr;
    PFNGLBEGINQUERYPROC beginQuery = nullptr;
    PFNGLENDQUERYPROC endQuery = nullptr;
    PFNGLGETQUERYOBJECTUIVPROC getQueryObjectuiv = nullptr;
    PFNGLUNIFORM2FARBPROC uniform2f = nullptr;
    GLuint query = 0;

    // Loading stops at the first function that is missing, and the pointers after it stay null.
    // True therefore means that all six can be called, while after false each one has to be tested
    // before use.
    bool Load(const ProcLookup& lookup) {
        const auto load = [&lookup](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lookup(name));
            return fn != nullptr;
        };
        return load(genQueries, "glGenQueries") && load(deleteQueries, "glDeleteQueries") &&
               load(beginQuery, "glBeginQuery") && load(endQuery, "glEndQuery") &&
               load(getQueryObjectuiv, "glGetQueryObjectuiv") && load(uniform2f, "glUniform2fARB");
    }
};

// An empty answer means that linear light is available; otherwise the text gives the reason it is
// not.
QString CViewColourStages::WhyNoLinearLight(const ProcLookup& /*lookup*/) {
    if (!PictureTextureFormat::HasDecodeControl() || !PictureTextureFormat::HasFramebufferSrgb()) {
        return QStringLiteral(
            "Needs sRGB textures that can skip decoding (GL_EXT_texture_sRGB_decode) and sRGB "
            "frame buffers (GL_ARB_framebuffer_sRGB), which this driver lacks");
    }
    if (!CGLExtension::GetInstance().HasFramebufferObjects()) {
        return QStringLiteral("Needs frame buffer objects, which this driver lacks");
    }
    return {};
}

// Tests in order of need and returns the first reason found, or an empty text when clipping can be
// shown. The entry points are loaded into a temporary only to see whether they exist; no query
// object is made here.
QString CViewColourStages::WhyNoClipping(const ProcLookup& lookup, bool shaders) {
    if (!shaders) {
        return QString::fromLatin1(kNeedsShaders);
    }
    if (!HasFloatTextures() || !CGLExtension::GetInstance().HasFramebufferObjects()) {
        return QStringLiteral(
            "Needs float textures (GL_ARB_texture_float) and frame buffer objects, which this "
            "driver lacks");
    }
    Entry entry;
    if (!entry.Load(lookup)) {
        return QStringLiteral("Needs occlusion queries (OpenGL 1.5), which this driver lacks");
    }
    return {};
}

CViewColourStages::CViewColourStages(ProcLookup lookup) : m_Lookup(std::move(lookup)) {}

// Deletes GL objects, so the context they were made in has to be current when this object goes.
CViewColourStages::~CViewColourStages() {
    Delete();
}

void CViewColourStages::Delete() {
    // The query goes first, because the function that deletes it lives in the entry about to be
    // dropped. An entry made by LinearPicture has no query, and its delete function may be null,
    // which the test for 0 also covers.
    if (m_Gl && m_Gl->query != 0) {
        m_Gl->deleteQueries(1, &m_Gl->query);
    }
    m_Gl.reset();
    m_pClip.reset();
    // Clearing the tried flags along with the programs lets the next draw build them again; a flag
    // left set would make a missing program look like a lasting failure.
    m_bClipTried = false;
    m_pEncode.reset();
    m_bEncodeTried = false;
    m_pDecode.reset();
    m_bDecodeTried = false;
    m_LinearPicture.Delete();
    m_nLinearContent = 0;
    m_nLinearRefused = 0;
    m_SrgbTarget.Delete();
    m_FloatTarget.Delete();
}

// Makes sure that the target is at least as large as asked. Each side grows on its own: an 800 x
// 600 target asked for 600 x 900 becomes 800 x 900. A picture may thus cover only the lower left
// part, and whoever reads the target has to scale by its real size.
bool CViewColourStages::EnsureTarget(CTextureTarget& target, GLint format, int width, int height) {
    // It only grows, so that All In One's tiles and a zoom do not allocate it at every draw.
    if (target.IsValid() && target.Width() >= width && target.Height() >= height) {
        return true;
    }
    if (!target.Create(std::max(width, target.Width()), std::max(height, target.Height()),
                       format)) {
        return false;
    }
    if (format == GL_SRGB8_ALPHA8) {
        // Copied into the frame as the bytes it holds.
        GLint bound = 0;
        // The parameter applies to whatever texture is bound, so the target is bound for a moment
        // and the caller's texture put back. Without the skip, sampling would decode the bytes to
        // linear and the copy into the frame would come out too dark.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, target.Texture());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    }
    return true;
}

// Builds the clipping program and its query once. Later calls repeat the outcome without trying
// again, so a driver that refuses is not asked to compile at every draw; m_Failure keeps the
// reason from the first attempt.
bool CViewColourStages::EnsureProgram() {
    if (m_bClipTried) {
        return m_pClip != nullptr && m_pClip->IsUsable() && m_Gl != nullptr && m_Gl->query != 0;
    }
    m_bClipTried = true;
    auto entry = std::make_unique<Entry>();
    if (!entry->Load(m_Lookup)) {
        m_Failure = QStringLiteral("Occlusion queries are missing.");
        return false;
    }
    entry->genQueries(1, &entry->query);
    m_Gl = std::move(entry);
    m_pClip = std::make_unique<CGLSLShader>();
    // The margin is written into the shader text from the C++ constant, so a change to the
    // constant carries over. Nine significant digits are enough to give a single-precision value
    // back exactly.
    m_pClip->CreateProgramFromText(ShaderSources::Program(
        "#define CLIP_MARGIN " + QByteArray::number(kernels::kClipMargin, 'g', 9) + "\n",
        {"colour_clip.frag"}));
    m_pClip->LinkProgram();
    if (!m_pClip->IsUsable()) {
        m_Failure = m_pClip->FailureText();
        return false;
    }
    return true;
}

// -1 stands for not counted, which is distinct from 0, counted and none found. EndFloat adds to
// this value, so it has to be reset before the pictures of a new count.
void CViewColourStages::ResetCount() {
    m_nClipped = m_Settings.showClipping ? 0 : -1;
}

CGLSLShader* CViewColourStages::Program(std::unique_ptr<CGLSLShader>& program, bool& tried,
                                        const char* file) {
    // The flag is set before the attempt, so a failed build is not repeated. Callers get null for
    // missing shader support and for a failed link alike, and need a way on without the program.
    if (!tried) {
        tried = true;
        if (CGLExtension::GetInstance().IsLoaded(CGLExtension::kCreateProgramObject)) {
            program = std::make_unique<CGLSLShader>();
            program->CreateProgramFromText(ShaderSources::Program({}, {file}));
            program->LinkProgram();
        }
    }
    return program != nullptr && program->IsUsable() ? program.get() : nullptr;
}

// Returns a float texture with the picture decoded to linear values, or 0 when there is none to be
// had. One copy is kept, recognised by the picture's content id and size, so redrawing the same
// picture costs no new pass.
GLuint CViewColourStages::LinearPicture(const CGLTexture& picture, int width, int height) {
    const std::uint64_t content = picture.ContentId();
    // An id of 0 cannot identify a copy, so such a picture is never cached. A content refused
    // before is turned away here, without another attempt at allocation.
    if (!m_bLinearAllowed || content == 0 || width <= 0 || height <= 0 ||
        content == m_nLinearRefused) {
        return 0;
    }
    if (content == m_nLinearContent && m_LinearPicture.IsValid() &&
        m_LinearPicture.Width() == width && m_LinearPicture.Height() == height) {
        return m_LinearPicture.Texture();
    }
    // The id is forgotten before the old copy is deleted, so that a failure further down cannot
    // leave it naming a texture that is gone.
    m_nLinearContent = 0;
    m_LinearPicture.Delete();
    CGLSLShader* decode = Program(m_pDecode, m_bDecodeTried, "colour_decode.frag");
    // Four 32-bit floats take 16 bytes a texel. The product is formed in 64 bits: 20000 x 10000
    // texels need 3,200,000,000 bytes, more than a 32-bit int holds.
    const bool small = std::int64_t{width} * height * 16 <= kMaxLinearPictureBytes;
    if (decode == nullptr || !small || !CGLTexture::CanHold(width, height, GL_RGBA32F) ||
        !m_LinearPicture.Create(width, height, GL_RGBA32F)) {
        m_LinearPicture.Delete();
        m_nLinearRefused = content;
        return 0;
    }
    // Only the vector uniform is wanted here, so no query is generated and the result of Load is
    // not required. EnsureProgram puts a complete entry in its place when clipping is first shown.
    if (!m_Gl) {
        auto entry = std::make_unique<Entry>();
        entry->Load(m_Lookup);
        m_Gl = std::move(entry);
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    GLint previousDraw = 0;
    GLint previousRead = 0;
    GLint viewport[4] = {};
    GLint bound = 0;
    // This runs in the middle of a view's drawing, so the frame buffers, viewport and texture
    // binding are noted here and put back at the end.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Unit 0 is selected before its binding is read, because the query answers for the active unit
    // and the Picture sampler is set to that unit.
    gl.glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    m_LinearPicture.Bind();
    glViewport(0, 0, width, height);
    const GLhandleARB handle = decode->ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    glBindTexture(GL_TEXTURE_2D, picture.Name());
    // One texel a fragment, exactly; the picture's filters go back to what the views left.
    GLint magnification = GL_LINEAR;
    GLint minification = GL_LINEAR;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "Picture"), 0);
    if (m_Gl->uniform2f != nullptr) {
        m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uSize"), static_cast<float>(width),
                        static_cast<float>(height));
    }
    // The copy replaces what its texture held, whatever blending the view has turned on for a
    // transparent picture.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glDisable(GL_BLEND);
    FillViewport();
    if (blending == GL_TRUE) {
        glEnable(GL_BLEND);
    }
    // The picture is still the bound texture here, and these calls act on the bound one; the
    // linear copy may be bound only after its filters are restored.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    // Minified as the picture is, by the linear filter.
    glBindTexture(GL_TEXTURE_2D, m_LinearPicture.Texture());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glUseProgramObjectARB(0);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Recorded only once the copy is drawn, so a matching id stands for a finished texture.
    m_nLinearContent = content;
    return m_LinearPicture.Texture();
}

// Prepares for one picture drawn into the given viewport. Clipping applies to pictures drawn by a
// program, encoding to those drawn without one; any other combination is drawn directly. The stage
// starts as Direct and changes only when its setup has succeeded, so EndPicture has nothing to
// undo after an early return.
void CViewColourStages::BeginPicture(bool program, int x, int y, int width, int height) {
    m_Stage = Stage::Direct;
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = width;
    m_Viewport[3] = height;
    if (width <= 0 || height <= 0) {
        return;
    }
    Stage wanted = Stage::Direct;
    if (program && m_Settings.showClipping) {
        wanted = Stage::Float;
    } else if (!program && m_Settings.linearLight) {
        wanted = Stage::Srgb;
    }
    if (wanted == Stage::Direct) {
        return;
    }
    if (wanted == Stage::Srgb) {
        // With shaders a one-line program encodes as it draws; without, an sRGB target does.
        CGLSLShader* encode =
            m_bEncodeAllowed ? Program(m_pEncode, m_bEncodeTried, "colour_encode.frag") : nullptr;
        // The encoding program draws straight into the frame, so no target is bound and no
        // bindings are saved. It stays in use until EndPicture, and the caller's drawing in
        // between goes through it.
        if (encode != nullptr) {
            CGLExtension& gl = CGLExtension::GetInstance();
            gl.glUseProgramObjectARB(encode->ProgramHandle());
            gl.glUniform1iARB(gl.glGetUniformLocationARB(encode->ProgramHandle(), "Picture"), 0);
            m_Stage = Stage::Encode;
            return;
        }
    }
    // Saved before the targets are made, since making or binding them may change these bindings;
    // EndPicture restores from the same members.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_nPreviousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_nPreviousRead);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_nPreviousTexture);
    CTextureTarget& target = wanted == Stage::Float ? m_FloatTarget : m_SrgbTarget;
    const bool ready = wanted == Stage::Float
                           ? EnsureProgram() && EnsureTarget(target, GL_RGBA32F, width, height)
                           : EnsureTarget(target, GL_SRGB8_ALPHA8, width, height);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_nPreviousTexture));
    // The stage is still Direct, so the picture is drawn into the frame without the colour step
    // instead of being lost.
    if (!ready) {
        // A text left by EnsureProgram names the cause more closely and is kept; this one covers
        // the target that could not be made.
        if (wanted == Stage::Float && m_Failure.isEmpty()) {
            m_Failure = QStringLiteral("The driver refused a float texture to draw into.");
        }
        return;
    }
    m_Stage = wanted;
    target.Bind();
    // The target holds the picture from its own corner, so the offset x, y is left out here and
    // returns with the viewport in EndPicture.
    glViewport(0, 0, width, height);
    // A transparent picture blends into the target: it starts empty, so that what it holds is the
    // picture alone, which EndPicture then brings over the view's background.
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    // While this is on, linear values written to the sRGB target are encoded as they are stored,
    // and blending into it works on linear values.
    if (m_Stage == Stage::Srgb) {
        glEnable(GL_FRAMEBUFFER_SRGB);
    }
}

// Finishes what BeginPicture began. The inside rectangle is the picture's own area in pixels from
// the viewport's corner, and only the clipping stage uses it, to keep the background out of the
// count.
void CViewColourStages::EndPicture(int insideX0, int insideY0, int insideX1, int insideY1) {
    if (m_Stage == Stage::Direct) {
        return;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    if (m_Stage == Stage::Encode) {
        gl.glUseProgramObjectARB(0);
        m_Stage = Stage::Direct;
        return;
    }
    if (m_Stage == Stage::Srgb) {
        // Switched off before the copy, because the target's bytes are already encoded and an
        // sRGB-capable frame would encode them a second time.
        glDisable(GL_FRAMEBUFFER_SRGB);
    }
    // The frame and its viewport must be back before the copy below, which otherwise would draw
    // into the very target it reads.
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_nPreviousDraw));
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_nPreviousRead));
    glViewport(m_Viewport[0], m_Viewport[1], m_Viewport[2], m_Viewport[3]);
    if (m_Stage == Stage::Srgb) {
        EndSrgb();
    } else {
        EndFloat(insideX0, insideY0, insideX1, insideY1);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_nPreviousTexture));
    m_Stage = Stage::Direct;
}

void CViewColourStages::EndSrgb() {
    // The target may be larger than the picture, so only the used part is sampled: a viewport 600
    // wide in a target 800 wide ends at s = 0.75.
    const float s = static_cast<float>(m_Viewport[2]) / static_cast<float>(m_SrgbTarget.Width());
    const float t = static_cast<float>(m_Viewport[3]) / static_cast<float>(m_SrgbTarget.Height());
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_SrgbTarget.Texture());
    // The fixed pipeline multiplies the texel by the current colour in its default mode, and white
    // leaves it as it is. The corners from -1 to 1 fill the viewport as long as the matrices are
    // the identity.
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(s, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(s, t);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, t);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

// Runs one program twice over the float target: with uCount at 0 it draws the picture into the
// frame, with uCount at 1 it lets only clipped pixels through to the occlusion query. It relies on
// EnsureProgram having succeeded, which the Float stage implies.
void CViewColourStages::EndFloat(int insideX0, int insideY0, int insideX1, int insideY1) {
    CGLExtension& gl = CGLExtension::GetInstance();
    const GLhandleARB handle = m_pClip->ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    const auto location = [&gl, handle](const char* name) {
        return gl.glGetUniformLocationARB(handle, name);
    };
    gl.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_FloatTarget.Texture());
    gl.glUniform1iARB(location("Picture"), 0);
    // The program needs both the viewport's place in the frame and the target's full size, since
    // the picture sits at x, y in one and at the corner of the other, whose size can exceed the
    // viewport's.
    m_Gl->uniform2f(location("uOrigin"), static_cast<float>(m_Viewport[0]),
                    static_cast<float>(m_Viewport[1]));
    m_Gl->uniform2f(location("uTargetSize"), static_cast<float>(m_FloatTarget.Width()),
                    static_cast<float>(m_FloatTarget.Height()));
    gl.glUniform1fARB(location("uCount"), 0.0f);
    FillViewport();

    // The picture's own pixels once more, writing nothing, only those clipped passing.
    if (insideX1 > insideX0 && insideY1 > insideY0) {
        gl.glUniform1fARB(location("uCount"), 1.0f);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        m_Gl->beginQuery(GL_SAMPLES_PASSED, m_Gl->query);
        // Turns a pixel edge within the viewport into a coordinate from -1 to 1: edge 0 gives -1,
        // edge 150 of 600 gives -0.5 and edge 600 gives 1.
        const auto ndc = [](int pixel, int size) { return 2.0f * pixel / size - 1.0f; };
        glBegin(GL_QUADS);
        glVertex2f(ndc(insideX0, m_Viewport[2]), ndc(insideY0, m_Viewport[3]));
        glVertex2f(ndc(insideX1, m_Viewport[2]), ndc(insideY0, m_Viewport[3]));
        glVertex2f(ndc(insideX1, m_Viewport[2]), ndc(insideY1, m_Viewport[3]));
        glVertex2f(ndc(insideX0, m_Viewport[2]), ndc(insideY1, m_Viewport[3]));
        glEnd();
        m_Gl->endQuery(GL_SAMPLES_PASSED);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        GLuint passed = 0;
        // Asking for the result waits until the GPU has finished the counting pass, so each
        // counted picture costs a synchronisation.
        m_Gl->getQueryObjectuiv(m_Gl->query, GL_QUERY_RESULT, &passed);
        // A count of -1 is raised to 0 before adding, and pictures drawn since the last reset add
        // up: 120 and then 30 passed give 150.
        m_nClipped = std::max(m_nClipped, 0LL) + passed;
    } else {
        // An empty rectangle has nothing to count, but the answer still becomes 0 and no longer
        // reads as not counted.
        m_nClipped = std::max(m_nClipped, 0LL);
    }
    gl.glUseProgramObjectARB(0);
}
