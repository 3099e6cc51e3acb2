/*
 * Draws a picture through a separable kernel of 2r x 2r taps whose base texels and weights are
 * computed on the CPU, one table entry for each view column and row, and read by the shaders from
 * float textures. Build loads the entry points, creates the textures and tests whether two passes
 * are possible; programs are then compiled on first need and cached. SetTexture and SetParam only
 * have to precede DrawQuad, which refreshes the tables if the view changed and then filters either
 * directly or along the rows into an intermediate texture and from there along the columns. The GL
 * context must be current throughout, the destructor included.
 */
#include "CKernelFamilyProgram.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CGLSetup.h"
#include "FamilyAxisTable.h"
#include "PixelFill.h"
#include "TwoPassCalls.h"

namespace {

// Texture units: the picture (or, in the second pass, the intermediate), then the two tables.
constexpr int kColumnUnit = 1;
// DrawQuad saves and restores the bindings of units 0 to 2 in loops with that fixed bound, so a
// table on a further unit needs those loops widened as well.
constexpr int kRowUnit = 2;

// What every pass shares, in GLSL 1.20 (for arrays as out parameters). TAPS = 2r, set in front
// of this text, makes every loop one of constant length, which the compiler unrolls.
const char* const kCommonText = R"(
uniform sampler2D ImageTexture;
uniform sampler2D ColumnTable;
uniform sampler2D RowTable;
uniform float fWidth;
uniform float fHeight;
// The viewport's lower-left corner and size in window pixels.
uniform vec2 uViewOrigin;
uniform vec2 uViewSize;
// Linear light: 1 encodes the view's result to sRGB. A texture that cannot decode sRGB itself is
// decoded here when DECODE_SRGB is defined.
uniform float fEncodeSrgb;

// The sRGB curve both ways, each piece carried on past 0 and 1. Decoding runs for every texel:
// its power piece is a polynomial of degree 7 (Chebyshev-fitted, within 3e-6 of the curve),
// cheaper than pow() on a software rasteriser.
vec3 LinearFromSrgb(vec3 c)
{
    vec3 high = ((((((0.050656643 * c - 0.23517612) * c + 0.48196670) * c - 0.61670911) * c
                 + 0.78599292) * c + 0.49808115) * c + 0.034307856) * c + 0.00088071945;
    return mix(c / 12.92, high, step(vec3(0.04045), c));
}

vec3 SrgbFromLinear(vec3 c)
{
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(1.0 / 2.4)) - 0.055;
    return mix(c * 12.92, high, step(vec3(0.0031308), c));
}

// The view's result as it is stored, never clamped here.
vec4 Output(vec4 colour)
{
    return fEncodeSrgb > 0.5 ? vec4(SrgbFromLinear(colour.rgb), colour.a) : colour;
}

const float kFirst = 1.0 - float(TAPS) * 0.5;

// Entry `entry` (0: the base texel, 1 and 2: the weights) of pixel `pixel` of a table `size`
// pixels long.
vec4 TableEntry(sampler2D table, float pixel, float size, float entry)
{
    return texture2D(table, vec2((pixel + 0.5) / size, (entry + 0.5) / 3.0));
}

// The weights of the taps of one pixel, tap 0 first.
void Weights(sampler2D table, float pixel, float size, out float w[TAPS])
{
    vec4 low = TableEntry(table, pixel, size, 1.0);
    w[0] = low.x;
    w[1] = low.y;
    w[2] = low.z;
    w[3] = low.w;
#if TAPS > 4
    vec4 high = TableEntry(table, pixel, size, 2.0);
    w[4] = high.x;
    w[5] = high.y;
#endif
#if TAPS > 6
    w[6] = high.z;
    w[7] = high.w;
#endif
}

// Texel (i, j) of the picture at its centre; with nearest filtering and clamp-to-edge wrapping
// exactly that texel, or the nearest edge texel beyond the picture. The bias keeps every fetch on
// the magnification filter.
vec4 Texel(float i, float j)
{
    vec4 texel = texture2D(ImageTexture, vec2((i + 0.5) / fWidth, (j + 0.5) / fHeight), -16.0);
#ifdef DECODE_SRGB
    texel.rgb = LinearFromSrgb(texel.rgb);
#endif
    return texel;
}
)";

// All 2r x 2r taps in one pass.
const char* const kDirectText = R"(
void main()
{
    float px = floor(gl_FragCoord.x - uViewOrigin.x);
    float py = floor(gl_FragCoord.y - uViewOrigin.y);
    float nX = TableEntry(ColumnTable, px, uViewSize.x, 0.0).x;
    float nY = TableEntry(RowTable, py, uViewSize.y, 0.0).x;
    float wx[TAPS];
    float wy[TAPS];
    Weights(ColumnTable, px, uViewSize.x, wx);
    Weights(RowTable, py, uViewSize.y, wy);
    vec4 sum = vec4(0.0);
    for (int n = 0; n < TAPS; ++n)
    {
        vec4 row = vec4(0.0);
        for (int m = 0; m < TAPS; ++m)
            row = row + Texel(nX + kFirst + float(m), nY + kFirst + float(n)) * wx[m];
        sum = sum + row * wy[n];
    }
    gl_FragColor = Output(sum);
}
)";

// The first pass: fragment (x, y) of the intermediate is view column x filtered along texel row
// uFirstRow + y.
const char* const kRowsText = R"(
uniform float uFirstRow;

void main()
{
    float px = floor(gl_FragCoord.x);
    float j = uFirstRow + floor(gl_FragCoord.y);
    float nX = TableEntry(ColumnTable, px, uViewSize.x, 0.0).x;
    float wx[TAPS];
    Weights(ColumnTable, px, uViewSize.x, wx);
    vec4 sum = vec4(0.0);
    for (int m = 0; m < TAPS; ++m)
        sum = sum + Texel(nX + kFirst + float(m), j) * wx[m];
    gl_FragColor = sum;
}
)";

// The second pass: the view's fragments weigh the filtered rows of their own column.
const char* const kColumnsText = R"(
uniform float uFirstRow;
// The intermediate's size, which may exceed what this view uses of it.
uniform vec2 uIntermediateSize;

void main()
{
    float px = floor(gl_FragCoord.x - uViewOrigin.x);
    float py = floor(gl_FragCoord.y - uViewOrigin.y);
    float nY = TableEntry(RowTable, py, uViewSize.y, 0.0).x;
    float wy[TAPS];
    Weights(RowTable, py, uViewSize.y, wy);
    float x = (px + 0.5) / uIntermediateSize.x;
    vec4 sum = vec4(0.0);
    for (int n = 0; n < TAPS; ++n)
    {
        // Rows past the picture repeat its edge rows, as the picture's own clamping would.
        float row = clamp(nY + kFirst + float(n), 0.0, fHeight - 1.0) - uFirstRow;
        sum = sum + texture2D(ImageTexture, vec2(x, (row + 0.5) / uIntermediateSize.y)) * wy[n];
    }
    gl_FragColor = Output(sum);
}
)";

// The numbers are those of the Pass enumerators cast to int: 1 for Rows, 2 for Columns, and
// anything else gives the direct text. Reordering the enumerators without changing this switch
// would pair a pass with the wrong shader.
const char* PassText(int pass) {
    switch (pass) {
        case 1:
            return kRowsText;
        case 2:
            return kColumnsText;
        default:
            return kDirectText;
    }
}

}  // namespace

// The entry points beyond the shader objects' that the programs and the two passes need.
struct CKernelFamilyProgram::Entry : TwoPassCalls {};

// The float textures: the two tables, the intermediate and the frame buffer that draws into it.
struct CKernelFamilyProgram::Textures {
    // Texture and frame buffer names, 0 until Build generates them. The names stay the same when a
    // texture is resized, so the intermediate remains attached to the frame buffer.
    GLuint columns = 0;
    GLuint rows = 0;
    GLuint intermediate = 0;
    GLuint framebuffer = 0;
    // The sizes last allocated, which Upload takes by reference and updates. Starting at 0 makes
    // the first upload allocate storage.
    int columnsWidth = 0;
    int columnsHeight = 0;
    int rowsWidth = 0;
    int rowsHeight = 0;
    // The allocated size, which may be larger than the part the current view fills.
    int intermediateWidth = 0;
    int intermediateHeight = 0;
    // What the tables were made for, so that an unchanged view uploads nothing.
    kernels::KernelFamily kernel;
    // In the order left s, right s, then t at the bottom and at the top of the view, as
    // UpdateTables fills and compares them.
    float corners[4] = {};
    // No viewport has a width of -1, so the first call of UpdateTables cannot mistake these
    // initial values for a match.
    int viewWidth = -1;
    int viewHeight = -1;
    float pictureWidth = 0.0f;
    float pictureHeight = 0.0f;
    // The texel rows the tables' column taps reach.
    int firstRow = 0;
    // Inclusive, like firstRow: rows 9 to 22 are 14 rows.
    int lastRow = 0;
};

// Touches no OpenGL state; until Build has run there are no entry points and IsUsable is false.
CKernelFamilyProgram::CKernelFamilyProgram(const kernels::KernelFamily& kernel)
    : m_Kernel(kernel) {}

// Deletes GL objects, so it needs the current context if Build created any; otherwise Delete finds
// nothing to do.
CKernelFamilyProgram::~CKernelFamilyProgram() {
    Delete();
}

// The result is never null and belongs to the caller. Build's outcome is not returned: a failed
// program stays in place and reports itself through IsUsable and FailureText.
CKernelFamilyProgram* CKernelFamilyProgram::Create(const kernels::KernelFamily& kernel,
                                                   const ProcLookup& lookup) {
    auto* program = new CKernelFamilyProgram(kernel);
    program->Build(lookup);
    return program;
}

// May be called again to start over, for instance with a new lookup. Returns whether the programs
// for the present kernel and settings are usable, not whether two passes are available, since the
// direct pass can stand in for them.
bool CKernelFamilyProgram::Build(const ProcLookup& lookup) {
    Delete();
    // Delete has to come before this, because it releases the old frame buffer through the old
    // entry points.
    m_Gl = std::make_unique<Entry>();
    // The tables are float textures as well, so even the direct pass needs them.
    m_bEntryPoints = m_Gl->Load(lookup);
    if (!m_bEntryPoints) {
        return false;
    }
    // Bounds the tables and the intermediate alike: a table has one texel per view pixel along its
    // axis.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    m_Textures = std::make_unique<Textures>();
    glGenTextures(1, &m_Textures->columns);
    glGenTextures(1, &m_Textures->rows);
    glGenTextures(1, &m_Textures->intermediate);
    m_Gl->genFramebuffers(1, &m_Textures->framebuffer);
    // Whether the driver draws into a float texture.
    Upload(m_Textures->intermediate, m_Textures->intermediateWidth, m_Textures->intermediateHeight,
           16, 16, nullptr);
    // Binding to GL_FRAMEBUFFER replaces both the draw and the read binding, which may differ, so
    // each is saved and put back on its own. The caller may be drawing into a frame buffer other
    // than 0.
    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    m_Gl->bindFramebuffer(GL_FRAMEBUFFER, m_Textures->framebuffer);
    m_Gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_Textures->intermediate, 0);
    // The 16 x 16 trial texture is enough to learn whether the format can be rendered to. An
    // incomplete frame buffer is no failure of Build; it only rules out the two passes.
    m_bTwoPassAvailable = m_Gl->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_Gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    return LinkProgram();
}

// Can be repeated, and can run before Build or after a failed one. Afterwards IsUsable is false
// and Program builds nothing until Build succeeds again.
void CKernelFamilyProgram::Delete() {
    // Textures exist only after the entry points were loaded, so m_Gl can be used here without a
    // check of its own.
    if (m_Textures) {
        if (m_Textures->framebuffer != 0) {
            m_Gl->deleteFramebuffers(1, &m_Textures->framebuffer);
        }
        const GLuint textures[] = {m_Textures->columns, m_Textures->rows, m_Textures->intermediate};
        glDeleteTextures(3, textures);
        m_Textures.reset();
    }
    // The cache is indexed by decoding, pass and support; destroying each CGLSLShader deletes its
    // GL objects.
    for (auto& variant : m_Programs) {
        for (auto& pass : variant) {
            for (auto& program : pass) {
                program.reset();
            }
        }
    }
    m_bTwoPassAvailable = false;
    m_bEntryPoints = false;
}

// This is the general choice for the present settings. DrawQuad may still draw a single view
// directly when it would need too many rows filtered.
bool CKernelFamilyProgram::UsesTwoPasses() const {
    return m_Passes == Passes::Automatic && m_bTwoPassAvailable;
}

// Returns the cached program for the present decoding flag, this pass and the kernel's support,
// building it on first request. The result is null only without entry points; a program that
// failed to build is returned too, so callers check IsUsable.
CGLSLShader* CKernelFamilyProgram::Program(Pass pass) {
    // Support 2, 3 or 4 gives slot 0, 1 or 2. A support of 3, for example, uses slot 1 and a text
    // with TAPS 6, which reads w[4] and w[5] from the second weight entry but skips w[6] and w[7].
    const int support = m_Kernel.Support();
    std::unique_ptr<CGLSLShader>& program =
        m_Programs[m_bShaderDecode ? 1 : 0][static_cast<int>(pass)][std::clamp(support, 2, 4) - 2];
    if (!program && m_bEntryPoints) {
        program = std::make_unique<CGLSLShader>();
        // The #version line must come first in a GLSL text, and TAPS and DECODE_SRGB must be
        // defined before the common text that tests them.
        const QByteArray text = "#version 120\n#define TAPS " + QByteArray::number(2 * support) +
                                "\n" + (m_bShaderDecode ? "#define DECODE_SRGB\n" : "") +
                                kCommonText + PassText(static_cast<int>(pass));
        // The outcome is left to the program's own IsUsable. A failed program keeps its slot, so
        // it is not compiled again at every draw.
        program->CreateProgramFromText(text);
        program->LinkProgram();
    }
    return program.get();
}

// Looks in the same slot as Program but never builds, which lets the const queries use it; null
// means that this combination has not been asked for yet. The index must stay the same as
// Program's.
const CGLSLShader* CKernelFamilyProgram::Built(Pass pass) const {
    return m_Programs[m_bShaderDecode ? 1 : 0][static_cast<int>(pass)]
                     [std::clamp(m_Kernel.Support(), 2, 4) - 2]
                         .get();
}

// Cheap to call before every draw, as Program returns what is cached. A change of kernel support,
// decoding or passes selects other slots, and this call fills them. With two passes the direct
// program is left unbuilt until a view needs it.
bool CKernelFamilyProgram::LinkProgram() {
    if (UsesTwoPasses()) {
        Program(Pass::Rows);
        Program(Pass::Columns);
    } else {
        Program(Pass::Direct);
    }
    return IsUsable();
}

// The name is kept because DrawQuad binds the picture again on unit 0 after the tables and the
// intermediate have been bound. Unit 0 is left active. The uniform name is ignored, as UseProgram
// always points ImageTexture at unit 0.
bool CKernelFamilyProgram::SetTexture(const char* /*uniformName*/, GLuint textureName) {
    m_hPictureTexture = textureName;
    CGLExtension::GetInstance().glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureName);
    return glGetError() == GL_NO_ERROR;
}

// Only stores the value; UseProgram passes it on at each draw. It therefore works before any
// program exists and holds for whichever program is chosen later. The width and height also belong
// to the key of the tables, so changing them makes the next draw compute these anew. An unknown
// name returns false and changes nothing.
bool CKernelFamilyProgram::SetParam(const char* uniformName, float value) {
    if (std::strcmp(uniformName, "fWidth") == 0) {
        m_fWidth = value;
        return true;
    }
    if (std::strcmp(uniformName, "fHeight") == 0) {
        m_fHeight = value;
        return true;
    }
    if (std::strcmp(uniformName, "fEncodeSrgb") == 0) {
        m_fEncodeSrgb = value;
        return true;
    }
    return false;
}

// DrawQuad leaves its last program in use, so this is what returns drawing to the fixed pipeline.
bool CKernelFamilyProgram::DisableShader() {
    CGLExtension::GetInstance().glUseProgramObjectARB(0);
    return true;
}

// Answers for the present kernel, decoding and passes only, without building anything: after a
// change of these it can be false until LinkProgram has run. Both programs are required for two
// passes, as neither gives a picture alone.
bool CKernelFamilyProgram::IsUsable() const {
    const auto usable = [this](Pass pass) {
        const CGLSLShader* program = Built(pass);
        return program != nullptr && program->IsUsable();
    };
    return m_bEntryPoints &&
           (UsesTwoPasses() ? usable(Pass::Rows) && usable(Pass::Columns) : usable(Pass::Direct));
}

QString CKernelFamilyProgram::FailureText() const {
    if (!m_bEntryPoints) {
        return QStringLiteral(
            "The kernel family needs float textures, frame buffer objects and glUniform2fARB.");
    }
    // Programs not yet built are passed over. The direct program is looked at even when two passes
    // are in use, so a failed fallback is reported although IsUsable may be true.
    for (const Pass pass : {Pass::Direct, Pass::Rows, Pass::Columns}) {
        const CGLSLShader* program = Built(pass);
        if (program != nullptr && !program->IsUsable()) {
            return program->FailureText();
        }
    }
    return IsUsable() ? QString() : QStringLiteral("The shader program has not been linked.");
}

// Leaves the texture bound on the active unit, so callers must bind again whatever they want to
// sample there. With null data a new size allocates storage of undefined content, and an unchanged
// size does nothing beyond the binding.
void CKernelFamilyProgram::Upload(GLuint texture, int& width, int& height, int newWidth,
                                  int newHeight, const float* rgba) {
    glBindTexture(GL_TEXTURE_2D, texture);
    if (width != newWidth || height != newHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, newWidth, newHeight, 0, GL_RGBA, GL_FLOAT, rgba);
        // Nearest filtering keeps neighbouring table entries from being blended. The default
        // minification filter would also expect mipmaps, and without them the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        width = newWidth;
        height = newHeight;
    } else if (rgba != nullptr) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, newWidth, newHeight, GL_RGBA, GL_FLOAT, rgba);
    }
}

// Uploads both tables through the active unit, which must not be unit 0 if the picture's binding
// is to survive. On an unchanged view it returns early without binding anything, so the caller
// cannot rely on either table being bound afterwards.
void CKernelFamilyProgram::UpdateTables(const QuadTable& quad, int width, int height) {
    Textures& t = *m_Textures;
    // The s range runs from corner 1 to corner 2 and the t range from corner 1 to corner 0. The
    // comparison below is exact, so the smallest pan or zoom renews the tables.
    const float corners[4] = {quad.Corner(1).s, quad.Corner(2).s, quad.Corner(1).t,
                              quad.Corner(0).t};
    if (t.kernel == m_Kernel && std::equal(corners, corners + 4, t.corners) &&
        t.viewWidth == width && t.viewHeight == height && t.pictureWidth == m_fWidth &&
        t.pictureHeight == m_fHeight) {
        return;
    }
    const int pictureWidth = static_cast<int>(m_fWidth);
    const int pictureHeight = static_cast<int>(m_fHeight);
    const FamilyAxisTable columns =
        FamilyAxisTable::Make(m_Kernel, corners[0], corners[1], width, pictureWidth);
    const FamilyAxisTable rows =
        FamilyAxisTable::Make(m_Kernel, corners[2], corners[3], height, pictureHeight);
    // One texel per view column; the shader's TableEntry divides by 3.0 to pick a row, so kRows
    // has to be 3.
    Upload(t.columns, t.columnsWidth, t.columnsHeight, width, FamilyAxisTable::kRows,
           columns.rgba.data());
    Upload(t.rows, t.rowsWidth, t.rowsHeight, height, FamilyAxisTable::kRows, rows.rgba.data());
    const int support = m_Kernel.Support();
    // The taps of a base texel n run from n - r + 1 to n + r, matching kFirst in the shader. With
    // bases 10 to 20 and support 2 the rows are 9 to 22. Clamping drops rows outside the picture,
    // and the column pass clamps its taps in the same way, so it never asks for a row that was not
    // filtered.
    t.firstRow = std::clamp(rows.lowestBase - support + 1, 0, pictureHeight - 1);
    t.lastRow = std::clamp(rows.highestBase + support, 0, pictureHeight - 1);
    t.kernel = m_Kernel;
    std::copy(corners, corners + 4, t.corners);
    t.viewWidth = width;
    t.viewHeight = height;
    t.pictureWidth = m_fWidth;
    t.pictureHeight = m_fHeight;
}

// Makes the program current first, because the uniform calls apply to the program in use. The
// viewport is always the view's own, even for the row pass, which needs its width to find entries
// in the column table.
void CKernelFamilyProgram::UseProgram(CGLSLShader& program, const GLint viewport[4]) {
    CGLExtension& gl = CGLExtension::GetInstance();
    const GLhandleARB handle = program.ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    // A uniform that a pass does not use has location -1, which OpenGL ignores, so one list of
    // uniforms serves all three programs.
    const auto location = [&gl, handle](const char* name) {
        return gl.glGetUniformLocationARB(handle, name);
    };
    gl.glUniform1fARB(location("fWidth"), m_fWidth);
    gl.glUniform1fARB(location("fHeight"), m_fHeight);
    gl.glUniform1fARB(location("fEncodeSrgb"), m_fEncodeSrgb);
    m_Gl->uniform2f(location("uViewOrigin"), static_cast<float>(viewport[0]),
                    static_cast<float>(viewport[1]));
    m_Gl->uniform2f(location("uViewSize"), static_cast<float>(viewport[2]),
                    static_cast<float>(viewport[3]));
    // Unit 0 holds the picture in the direct and row passes and the intermediate in the column
    // pass; the sampler is the same for all.
    gl.glUniform1iARB(location("ImageTexture"), 0);
    gl.glUniform1iARB(location("ColumnTable"), kColumnUnit);
    gl.glUniform1iARB(location("RowTable"), kRowUnit);
}

// Draws nothing when the programs are unusable or when the picture or viewport size is out of
// range; those returns come before any texture binding is changed. Otherwise the bindings of the
// three units are restored at the end, while the last program stays in use.
void CKernelFamilyProgram::DrawQuad(const QuadTable& quad) {
    m_bLastTwoPass = false;
    // The kernel may have changed since CRenderView asked LinkProgram.
    if (!LinkProgram() || m_fWidth < 1.0f || m_fHeight < 1.0f) {
        return;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    // The tables are made for the viewport's pixels and the shaders look them up by gl_FragCoord,
    // so the quad has to cover the viewport for its corners to match.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0 || viewport[2] > m_nMaxTextureSize ||
        viewport[3] > m_nMaxTextureSize) {
        return;
    }
    GLint previous[3] = {};
    for (int unit = 0; unit < 3; ++unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous[unit]);
    }
    // Moves away from unit 0 before the uploads bind the tables.
    gl.glActiveTexture(GL_TEXTURE0 + kColumnUnit);
    UpdateTables(quad, viewport[2], viewport[3]);
    // Needed even after an upload, since the row table was then the last one bound on this unit.
    glBindTexture(GL_TEXTURE_2D, m_Textures->columns);
    gl.glActiveTexture(GL_TEXTURE0 + kRowUnit);
    glBindTexture(GL_TEXTURE_2D, m_Textures->rows);
    gl.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_hPictureTexture);

    // Only the rows that the view's taps reach are filtered, not the whole picture.
    const int firstRow = m_Textures->firstRow;
    const int rowCount = m_Textures->lastRow - firstRow + 1;
    // Filtering more rows than the view has pixels times the support costs more than the direct
    // pass saves: a view that shrinks the picture a lot is drawn directly.
    const bool twoPass = UsesTwoPasses() && rowCount <= viewport[3] * m_Kernel.Support() &&
                         rowCount <= m_nMaxTextureSize;
    // For a view 600 pixels high and support 2 the limit is 1200 rows: a picture showing 900 rows
    // takes two passes, one showing 3000 is drawn directly.
    if (twoPass) {
        DrawTwoPasses(viewport, firstRow, rowCount);
        m_bLastTwoPass = true;
    } else if (CGLSLShader* direct = Program(Pass::Direct);
               direct != nullptr && direct->IsUsable()) {
        // A wide kernel falls back on the direct program only here; it is built on first use.
        UseProgram(*direct, viewport);
        quad.DrawQuad(GL_QUADS);
    }
    // Counting down leaves unit 0 active, which code that binds a texture without choosing a unit
    // expects.
    for (int unit = 2; unit >= 0; --unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous[unit]));
    }
}

// Expects unit 0 active, the tables bound on their units and both programs usable, as DrawQuad has
// established; the programs are dereferenced without a check. The frame buffer, viewport, scissor
// and blending are back to the caller's state before the second pass draws.
void CKernelFamilyProgram::DrawTwoPasses(const GLint viewport[4], int firstRow, int rowCount) {
    CGLExtension& gl = CGLExtension::GetInstance();
    Textures& t = *m_Textures;
    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    // Unit 0 is active. The intermediate only grows, so that a zoom does not allocate it anew
    // at every step.
    Upload(t.intermediate, t.intermediateWidth, t.intermediateHeight,
           std::max(viewport[2], t.intermediateWidth), std::max(rowCount, t.intermediateHeight),
           nullptr);
    // Upload has left the intermediate bound here. Without this line the first pass would sample
    // the very texture it draws into.
    glBindTexture(GL_TEXTURE_2D, m_hPictureTexture);

    // Along the rows: one fragment per view column and texel row. The fragments find their
    // column's weights by their position alone, so a plain quad over the rows will do.
    m_Gl->bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    // Starting at the origin makes fragment row y stand for texel row firstRow + y. Only this
    // corner of the intermediate is written, and the second pass reads nothing beyond it.
    glViewport(0, 0, viewport[2], rowCount);
    // A scissor (a picture in tiles draws each tile's share of the view through one) is the
    // view's; the intermediate is filled whole.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    // The filtered rows replace what the intermediate held; only the view's own pass blends (a
    // transparent picture over its background).
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glDisable(GL_BLEND);
    CGLSLShader& rows = *Program(Pass::Rows);
    UseProgram(rows, viewport);
    // With firstRow 9, fragment row 3 filters texel row 12.
    gl.glUniform1fARB(gl.glGetUniformLocationARB(rows.ProgramHandle(), "uFirstRow"),
                      static_cast<float>(firstRow));
    FillViewport();

    // Along the columns, into the view.
    m_Gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Has to precede the second pass, or a tile would draw over its neighbours' share of the view.
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
    if (blending == GL_TRUE)
        glEnable(GL_BLEND);
    CGLSLShader& columns = *Program(Pass::Columns);
    UseProgram(columns, viewport);
    const GLhandleARB handle = columns.ProgramHandle();
    // The same value as in the first pass, subtracted this time: texel row 12 is found in row 3 of
    // the intermediate.
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "uFirstRow"),
                      static_cast<float>(firstRow));
    // The coordinates are divided by the allocated size, not the used one. After views of 800 x
    // 300 and 600 x 500 the texture is 800 x 500, and dividing by 600 would read the wrong
    // columns.
    m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uIntermediateSize"),
                    static_cast<float>(t.intermediateWidth),
                    static_cast<float>(t.intermediateHeight));
    // Replaces the picture on unit 0; DrawQuad puts the caller's binding back afterwards.
    glBindTexture(GL_TEXTURE_2D, t.intermediate);
    FillViewport();
}
