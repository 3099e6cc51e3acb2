/*
 * Filters a picture into the current viewport with a separable kernel, whose taps for each view
 * column and row are worked out beforehand into two float tables. Build must succeed before Draw
 * can do anything. Draw brings the tables up to date, then takes one of three routes: the CPU
 * filters a copy of the picture and a small program paints the result, two GPU passes go through a
 * float intermediate, or one program weighs all taps at once. Tables and picture copy are kept
 * between frames and renewed when what they were made from changes. The context must be current
 * throughout.
 */
#include "CWideKernelProgram.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CGLSetup.h"
#include "CWideKernelResampler.h"
#include "TwoPassCalls.h"
#include "KernelDescription.h"
#include "PixelFill.h"
#include "QuadTable.h"
#include "RegionGeometry.h"
#include "WideAxisTable.h"
#include "WidenedKernel.h"

namespace {

// Texture units: the picture (or, in the second pass, the intermediate), then the two tables.
constexpr int kColumnUnit = 1;
constexpr int kRowUnit = 2;
// Four weights share one RGBA texel of a table, so the tap limit divided by four bounds the shader
// loops, which stop earlier at uGroupsX or uGroupsY.
constexpr int kMaxGroups = kernels::WidenedKernel::kMaxTaps / 4;

// The view's result in linear light, encoded to sRGB (the curve's pieces carried on past 0 and 1);
// the intermediate of the first pass stays linear.
const char* const kOutputText = R"(
uniform float fEncodeSrgb;

vec3 SrgbFromLinear(vec3 c)
{
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(1.0 / 2.4)) - 0.055;
    return mix(c * 12.92, high, step(vec3(0.0031308), c));
}

vec4 Output(vec4 colour)
{
    return fEncodeSrgb > 0.5 ? vec4(SrgbFromLinear(colour.rgb), colour.a) : colour;
}
)";

// A table has one column for each view pixel. Row 0 holds the first texel's index in x, and row g
// + 1 the weights of taps 4g to 4g + 3: with a first texel of 10, group 1 weighs texels 14 to 17.
const char* const kCommonText = R"(
uniform sampler2D ImageTexture;
uniform sampler2D ColumnTable;
uniform sampler2D RowTable;
uniform float fWidth;
uniform float fHeight;
// The viewport's lower-left corner and size in window pixels.
uniform vec2 uViewOrigin;
uniform vec2 uViewSize;
// Rows of the column and the row table, and their groups of four taps.
uniform vec2 uTableRows;
uniform int uGroupsX;
uniform int uGroupsY;

// Where the language has texelFetch, texels are fetched by their integer place, which costs
// a software rasteriser a good part less than a filtered lookup; the results are the same.
#if __VERSION__ >= 130
#define FETCH(sampler, x, y, width, height) texelFetch(sampler, ivec2(int(x), int(y)), 0)
#else
#define FETCH(sampler, x, y, width, height) \
    texture2D(sampler, vec2(((x) + 0.5) / (width), ((y) + 0.5) / (height)), -16.0)
#endif
// The picture itself through the sampler, at texel centres: an sRGB texture whose decoding is
// skipped must hand over its stored values, and llvmpipe's texelFetch decodes them regardless.
#define FETCH_PICTURE(sampler, x, y, width, height) \
    texture2D(sampler, vec2(((x) + 0.5) / (width), ((y) + 0.5) / (height)), -16.0)

// Row `entry` (0: the first texel, then the groups of weights) of pixel `pixel` of a table.
vec4 TableEntry(sampler2D table, float pixel, float size, float entry, float rows)
{
    return FETCH(table, pixel, entry, size, rows);
}

// Texel (i, j) of the picture, the nearest edge texel beyond the picture.
vec4 Texel(float i, float j)
{
    return FETCH_PICTURE(ImageTexture, clamp(i, 0.0, fWidth - 1.0), clamp(j, 0.0, fHeight - 1.0),
                         fWidth, fHeight);
}

// The taps of view column px along texel row j.
vec4 AlongRow(float px, float j)
{
    float first = TableEntry(ColumnTable, px, uViewSize.x, 0.0, uTableRows.x).x;
    vec4 sum = vec4(0.0);
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsX)
            break;
        vec4 w = TableEntry(ColumnTable, px, uViewSize.x, float(g + 1), uTableRows.x);
        float i = first + float(4 * g);
        sum += Texel(i, j) * w.x + Texel(i + 1.0, j) * w.y + Texel(i + 2.0, j) * w.z +
               Texel(i + 3.0, j) * w.w;
    }
    return sum;
}
)";

// Every tap in one pass.
const char* const kDirectText = R"(
void main()
{
    float px = floor(gl_FragCoord.x - uViewOrigin.x);
    float py = floor(gl_FragCoord.y - uViewOrigin.y);
    float first = TableEntry(RowTable, py, uViewSize.y, 0.0, uTableRows.y).x;
    vec4 sum = vec4(0.0);
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsY)
            break;
        vec4 w = TableEntry(RowTable, py, uViewSize.y, float(g + 1), uTableRows.y);
        float j = first + float(4 * g);
        sum += AlongRow(px, j) * w.x + AlongRow(px, j + 1.0) * w.y +
               AlongRow(px, j + 2.0) * w.z + AlongRow(px, j + 3.0) * w.w;
    }
    gl_FragColor = Output(sum);
}
)";

// The first pass: fragment (x, y) of the intermediate is view column x along texel row
// uFirstRow + y.
const char* const kRowsText = R"(
uniform float uFirstRow;

void main()
{
    gl_FragColor = AlongRow(floor(gl_FragCoord.x), uFirstRow + floor(gl_FragCoord.y));
}
)";

// The second pass: the view's fragments weigh the filtered rows of their own column.
const char* const kColumnsText = R"(
uniform float uFirstRow;
uniform float uLastRow;
uniform vec2 uIntermediateSize;

vec4 FilteredRow(float x, float j)
{
    // Rows past the picture repeat its edge rows, as the picture's own clamping would.
    float row = clamp(j, uFirstRow, uLastRow) - uFirstRow;
    return FETCH(ImageTexture, x, row, uIntermediateSize.x, uIntermediateSize.y);
}

void main()
{
    float px = floor(gl_FragCoord.x - uViewOrigin.x);
    float py = floor(gl_FragCoord.y - uViewOrigin.y);
    float first = TableEntry(RowTable, py, uViewSize.y, 0.0, uTableRows.y).x;
    float x = px;
    vec4 sum = vec4(0.0);
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsY)
            break;
        vec4 w = TableEntry(RowTable, py, uViewSize.y, float(g + 1), uTableRows.y);
        float j = first + float(4 * g);
        sum += FilteredRow(x, j) * w.x + FilteredRow(x, j + 1.0) * w.y +
               FilteredRow(x, j + 2.0) * w.z + FilteredRow(x, j + 3.0) * w.w;
    }
    gl_FragColor = Output(sum);
}
)";

// The CPU's result, drawn into the view pixel for pixel.
const char* const kCopyText = R"(
uniform sampler2D Result;
uniform vec2 uViewOrigin;
uniform vec2 uViewSize;

void main()
{
    vec2 pixel = floor(gl_FragCoord.xy - uViewOrigin);
#if __VERSION__ >= 130
    gl_FragColor = Output(texelFetch(Result, ivec2(pixel), 0));
#else
    gl_FragColor = Output(texture2D(Result, (pixel + 0.5) / uViewSize, -16.0));
#endif
}
)";

// At most this many workers filter on the CPU; more gain little on a view's rows.
constexpr int kMaxCpuWorkers = 8;

// Whether the context compiles GLSL 1.30, which has texelFetch.
bool ShadingLanguageAtLeast130() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (version == nullptr) {
        return false;
    }
    int major = 0;
    int minor = 0;
    // Text after the two numbers is ignored. "1.20" gives 1 and 20 and fails, "1.30" passes on its
    // minor number, "4.60" on its major number alone. A string without two numbers counts as too
    // old.
    return std::sscanf(version, "%d.%d", &major, &minor) == 2 && (major > 1 || minor >= 30);
}

}  // namespace

// The entry points beyond the shader objects' that the programs and the two passes need.
struct CWideKernelProgram::Entry : TwoPassCalls {};

// The texture and framebuffer names are plain integers that nothing frees by itself;
// CWideKernelProgram::Delete() does. Each width and height pair beside a texture records its
// allocated size for Upload, 0 meaning that it has no storage yet.
struct CWideKernelProgram::Textures {
    GLuint columns = 0;
    GLuint rows = 0;
    GLuint intermediate = 0;
    GLuint framebuffer = 0;
    // The CPU's result, and the tables it was worked out from.
    GLuint result = 0;
    int resultWidth = 0;
    int resultHeight = 0;
    WideAxisTable columnTable;
    WideAxisTable rowTable;
    int columnsWidth = 0;
    int columnsHeight = 0;
    int rowsWidth = 0;
    int rowsHeight = 0;
    int intermediateWidth = 0;
    int intermediateHeight = 0;
    int groupsX = 0;
    int groupsY = 0;
    // The texel rows the column taps reach, inside the picture.
    int firstRow = 0;
    int lastRow = 0;
    // What the tables were made for, so that an unchanged view uploads nothing.
    std::string caption;
    double support = -1.0;
    float corners[4] = {};
    // Draw turns away viewports without a positive size, so -1 never matches and the first draw
    // always makes the tables.
    int viewWidth = -1;
    int viewHeight = -1;
    int pictureWidth = 0;
    int pictureHeight = 0;
};

CWideKernelProgram::CWideKernelProgram() = default;

// Deletes GL objects if Delete() has not run already, in which case the context must still be
// current here.
CWideKernelProgram::~CWideKernelProgram() {
    Delete();
}

// Releases an earlier build first, so it can be repeated. Without the entry points it stops before
// any GL object is made. Otherwise a trial framebuffer decides between the two-pass route and the
// single pass, and only the programs of that route are compiled.
bool CWideKernelProgram::Build(const ProcLookup& lookup) {
    Delete();
    m_Gl = std::make_unique<Entry>();
    m_bEntryPoints = m_Gl->Load(lookup);
    if (!m_bEntryPoints) {
        return false;
    }
    // The tables are as wide as the view has columns or rows, and the intermediate as wide as the
    // view, so Draw refuses a viewport beyond this limit.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    m_Textures = std::make_unique<Textures>();
    glGenTextures(1, &m_Textures->columns);
    glGenTextures(1, &m_Textures->rows);
    glGenTextures(1, &m_Textures->intermediate);
    glGenTextures(1, &m_Textures->result);
    m_Gl->genFramebuffers(1, &m_Textures->framebuffer);
    // Upload binds its texture to the active unit, so the caller's binding is saved here and put
    // back after the trial.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    // A framebuffer is complete only if its attachment has storage. This small size is enough to
    // learn whether the driver renders to the float format; DrawTwoPasses enlarges it.
    Upload(m_Textures->intermediate, m_Textures->intermediateWidth, m_Textures->intermediateHeight,
           16, 16, nullptr);
    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    // GL_FRAMEBUFFER replaces the draw and the read binding together. The two may have differed
    // before, so each is restored by itself.
    m_Gl->bindFramebuffer(GL_FRAMEBUFFER, m_Textures->framebuffer);
    m_Gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               m_Textures->intermediate, 0);
    m_bTwoPassAvailable = m_Gl->checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    m_Gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    const char* const texts[4] = {kDirectText, kRowsText, kColumnsText, kCopyText};
    for (int pass = 0; pass < 4; ++pass) {
        // With two passes available this skips kDirect and builds the other three; without them it
        // skips those three and builds kDirect. A skipped entry stays null, which FailureText
        // takes as not needed.
        if ((pass == kDirect) == m_bTwoPassAvailable) {
            continue;
        }
        m_Programs[pass] = std::make_unique<CGLSLShader>();
        // The version directive has to come before everything else in a shader, and MAX_GROUPS
        // before the loops that use it. The version also decides which branch of the texts' own
        // #if is compiled, texelFetch or texture2D.
        const QByteArray version =
            "#version " + QByteArray(ShadingLanguageAtLeast130() ? "130" : "120") + "\n";
        const QByteArray text =
            pass == kCopy ? version + kOutputText + kCopyText
                          : version + "#define MAX_GROUPS " + QByteArray::number(kMaxGroups) +
                                "\n" + kOutputText + kCommonText + texts[pass];
        m_Programs[pass]->CreateProgramFromText(text);
        m_Programs[pass]->LinkProgram();
    }
    return IsUsable();
}

// May be called repeatedly or before Build, since the GL deletions run only while m_Textures
// exists. Build creates m_Textures after the entry points have loaded, so m_Gl can be used inside
// that branch.
void CWideKernelProgram::Delete() {
    if (m_Textures) {
        if (m_Textures->framebuffer != 0) {
            m_Gl->deleteFramebuffers(1, &m_Textures->framebuffer);
        }
        const GLuint textures[] = {m_Textures->columns, m_Textures->rows, m_Textures->intermediate,
                                   m_Textures->result};
        glDeleteTextures(4, textures);
        m_Textures.reset();
    }
    for (auto& program : m_Programs) {
        program.reset();
    }
    m_bEntryPoints = false;
    m_bTwoPassAvailable = false;
    ReleasePictureCopy();
}

// Clearing the content and size along with the samples keeps EnsurePictureCopy from taking an
// emptied copy for a current one.
void CWideKernelProgram::ReleasePictureCopy() {
    m_Picture8 = {};
    m_Picture16 = {};
    m_nPictureContent = 0;
    m_nPictureWidth = 0;
    m_nPictureHeight = 0;
}

bool CWideKernelProgram::IsUsable() const {
    const auto usable = [this](int pass) {
        return m_Programs[pass] != nullptr && m_Programs[pass]->IsUsable();
    };
    // Only the programs of the route that Build chose count. The copy program is required on the
    // two-pass route even if the CPU is never used, so DrawOnCpu can use it without a check of its
    // own.
    return m_bEntryPoints && (m_bTwoPassAvailable
                                  ? usable(kRows) && usable(kColumns) && usable(kCopy)
                                  : usable(kDirect));
}

QString CWideKernelProgram::FailureText() const {
    if (!m_bEntryPoints) {
        return QStringLiteral(
            "The prefilter needs float textures, frame buffer objects and glUniform2fARB.");
    }
    // Null entries belong to the route not taken and are passed over, so the text returned comes
    // from a program that was meant to work.
    for (const auto& program : m_Programs) {
        if (program != nullptr && !program->IsUsable()) {
            return program->FailureText();
        }
    }
    return IsUsable() ? QString() : QStringLiteral("The prefilter's program has not been built.");
}

// The width and height references are the caller's record of the texture's storage. A changed size
// allocates anew and updates them; an equal size overwrites the contents in place, or does nothing
// when rgba is null. The texture stays bound to the active unit either way.
void CWideKernelProgram::Upload(GLuint texture, int& width, int& height, int newWidth,
                                int newHeight, const float* rgba) {
    glBindTexture(GL_TEXTURE_2D, texture);
    if (width != newWidth || height != newHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, newWidth, newHeight, 0, GL_RGBA, GL_FLOAT, rgba);
        // The default minifying filter expects mipmap levels, and with level 0 alone the texture
        // would be incomplete and unreadable. The shaders read at texel centres, so nearest
        // returns the stored values unmixed.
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

// Call it with a texture unit active whose binding may be lost, because Upload leaves the row
// table bound there. Width and height must be at least 1 for the clamping of the row range, which
// Draw has checked.
void CWideKernelProgram::UpdateTables(const QuadTable& quad, int viewWidth, int viewHeight,
                                      int width, int height,
                                      const kernels::KernelDescription& kernel) {
    Textures& t = *m_Textures;
    const float corners[4] = {quad.Corner(1).s, quad.Corner(2).s, quad.Corner(1).t,
                              quad.Corner(0).t};
    // The kernel is recognised by its caption and support alone, so kernels with different weights
    // must differ in one of these. The corners are compared exactly, so any change in them makes
    // both tables anew.
    if (t.caption == kernel.caption && t.support == kernel.support &&
        std::equal(corners, corners + 4, t.corners) && t.viewWidth == viewWidth &&
        t.viewHeight == viewHeight && t.pictureWidth == width && t.pictureHeight == height) {
        return;
    }
    // Each axis gets its own scale, as a view may squeeze the picture more in one direction than
    // in the other.
    const kernels::WidenedKernel alongX(
        kernel, RegionGeometry::TexelsPerPixel(corners[0], corners[1], width, viewWidth));
    const kernels::WidenedKernel alongY(
        kernel, RegionGeometry::TexelsPerPixel(corners[2], corners[3], height, viewHeight));
    const WideAxisTable columns =
        WideAxisTable::Make(alongX, corners[0], corners[1], viewWidth, width);
    const WideAxisTable rows =
        WideAxisTable::Make(alongY, corners[2], corners[3], viewHeight, height);
    Upload(t.columns, t.columnsWidth, t.columnsHeight, viewWidth, columns.Rows(),
           columns.rgba.data());
    Upload(t.rows, t.rowsWidth, t.rowsHeight, viewHeight, rows.Rows(), rows.rgba.data());
    t.groupsX = columns.groups;
    t.groupsY = rows.groups;
    // The CPU route weighs with these same tables, so they are kept in memory after the upload.
    t.columnTable = columns;
    t.rowTable = rows;
    // Limits the first pass to rows that exist. For 1000 rows, taps reaching from -3 to 1200 give
    // 0 to 999. Taps wholly past the end, from 1100 to 1200, give 999 to 999, so at least one row
    // always remains.
    t.firstRow = std::clamp(rows.lowestTexel, 0, height - 1);
    t.lastRow = std::clamp(rows.highestTexel, 0, height - 1);
    t.caption = kernel.caption;
    t.support = kernel.support;
    std::copy(corners, corners + 4, t.corners);
    t.viewWidth = viewWidth;
    t.viewHeight = viewHeight;
    t.pictureWidth = width;
    t.pictureHeight = height;
}

// Uniforms are set on the program in use, so it is made current first and callers add their own
// uniforms afterwards. A name that a program lacks gives location -1, which GL ignores silently;
// that lets one function serve the direct, row and column programs.
void CWideKernelProgram::UseProgram(CGLSLShader& program, const GLint viewport[4], int width,
                                    int height) {
    CGLExtension& gl = CGLExtension::GetInstance();
    const GLhandleARB handle = program.ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    const auto location = [&gl, handle](const char* name) {
        return gl.glGetUniformLocationARB(handle, name);
    };
    const Textures& t = *m_Textures;
    gl.glUniform1fARB(location("fWidth"), static_cast<float>(width));
    gl.glUniform1fARB(location("fHeight"), static_cast<float>(height));
    // gl_FragCoord counts from the window's corner, the tables from the view's. With the viewport
    // starting at x = 300, the fragment at 300.5 becomes floor(0.5) = 0, the first table column.
    m_Gl->uniform2f(location("uViewOrigin"), static_cast<float>(viewport[0]),
                    static_cast<float>(viewport[1]));
    m_Gl->uniform2f(location("uViewSize"), static_cast<float>(viewport[2]),
                    static_cast<float>(viewport[3]));
    m_Gl->uniform2f(location("uTableRows"), static_cast<float>(t.columnsHeight),
                    static_cast<float>(t.rowsHeight));
    gl.glUniform1fARB(location("fEncodeSrgb"), m_bEncodeSrgb ? 1.0f : 0.0f);
    gl.glUniform1iARB(location("uGroupsX"), t.groupsX);
    gl.glUniform1iARB(location("uGroupsY"), t.groupsY);
    gl.glUniform1iARB(location("ImageTexture"), 0);
    gl.glUniform1iARB(location("ColumnTable"), kColumnUnit);
    gl.glUniform1iARB(location("RowTable"), kRowUnit);
}

// The refusals come before any GL state is changed, so a caller that gets false can still draw the
// view another way. The two m_bLast flags are cleared first, so a refused draw reports neither
// route.
bool CWideKernelProgram::Draw(const QuadTable& quad, GLuint texture, int width, int height,
                              const kernels::KernelDescription& kernel,
                              const PictureCopySource& copy) {
    m_bLastTwoPass = false;
    m_bLastOnCpu = false;
    m_bEncodeSrgb = copy.linearLight;
    if (!IsUsable() || width < 1 || height < 1) {
        return false;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (viewport[2] <= 0 || viewport[3] <= 0 || viewport[2] > m_nMaxTextureSize ||
        viewport[3] > m_nMaxTextureSize) {
        return false;
    }
    GLint previous[3] = {};
    for (int unit = 0; unit < 3; ++unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous[unit]);
    }
    // The tables are uploaded through this unit, whose binding has been saved by now. Both are
    // then bound explicitly, because the upload leaves the row table here and an unchanged view
    // binds nothing at all.
    gl.glActiveTexture(GL_TEXTURE0 + kColumnUnit);
    UpdateTables(quad, viewport[2], viewport[3], width, height, kernel);
    glBindTexture(GL_TEXTURE_2D, m_Textures->columns);
    gl.glActiveTexture(GL_TEXTURE0 + kRowUnit);
    glBindTexture(GL_TEXTURE_2D, m_Textures->rows);
    gl.glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Tested from left to right, so the picture is read back only if the CPU may be used and the
    // content has an identity other than 0. If the copy or the CPU run fails, the GPU passes draw
    // the same view instead.
    if (m_bTwoPassAvailable && m_bCpuAllowed && copy.content != 0 &&
        EnsurePictureCopy(copy.texture, width, height, copy.content) &&
        DrawOnCpu(viewport, copy.linearLight)) {
        m_bLastTwoPass = true;
        m_bLastOnCpu = true;
    } else if (m_bTwoPassAvailable) {
        DrawTwoPasses(viewport, texture, width, height);
        m_bLastTwoPass = true;
    } else {
        UseProgram(*m_Programs[kDirect], viewport, width, height);
        // The program finds its taps from gl_FragCoord and the tables, so the quad only decides
        // which pixels are painted.
        quad.DrawQuad(GL_QUADS);
    }
    gl.glUseProgramObjectARB(0);
    // Running downwards leaves unit 0 active at the end.
    for (int unit = 2; unit >= 0; --unit) {
        gl.glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous[unit]));
    }
    return true;
}

// The first pass filters each needed texel row along x, the second weighs those rows along y. With
// 24 taps on each axis, a single pass would read 576 picture texels a pixel, while here each
// fragment of either pass reads 24.
void CWideKernelProgram::DrawTwoPasses(const GLint viewport[4], GLuint texture, int width,
                                       int height) {
    CGLExtension& gl = CGLExtension::GetInstance();
    Textures& t = *m_Textures;
    // Both ends are included: rows 100 to 899 make 800.
    const int rowCount = t.lastRow - t.firstRow + 1;
    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    // The intermediate only grows, so that a zoom does not allocate it anew at every step.
    Upload(t.intermediate, t.intermediateWidth, t.intermediateHeight,
           std::max(viewport[2], t.intermediateWidth), std::max(rowCount, t.intermediateHeight),
           nullptr);
    // The upload may have left the intermediate on this unit, and an earlier attempt to copy the
    // picture may have bound another texture, so the first pass needs its source bound again.
    glBindTexture(GL_TEXTURE_2D, texture);

    m_Gl->bindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    m_Gl->framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.intermediate,
                               0);
    // One fragment row stands for one texel row, row 0 being firstRow. What lies outside this area
    // may be left from a larger view; the second pass does not read it, as its columns stay within
    // the view and its rows are clamped to lastRow.
    glViewport(0, 0, viewport[2], rowCount);
    // The filtered rows replace what the intermediate held; only the view's own pass blends (a
    // transparent picture over its background). Colour and alpha are filtered alike, the picture
    // being premultiplied.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glDisable(GL_BLEND);
    CGLSLShader& rows = *m_Programs[kRows];
    UseProgram(rows, viewport, width, height);
    gl.glUniform1fARB(gl.glGetUniformLocationARB(rows.ProgramHandle(), "uFirstRow"),
                      static_cast<float>(t.firstRow));
    FillViewport();
    if (blending == GL_TRUE) {
        glEnable(GL_BLEND);
    }

    // The intermediate has to leave the draw framebuffer before the second pass samples it, since
    // reading a texture while rendering into it is undefined. The viewport goes back too, because
    // this pass paints the view itself.
    m_Gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    CGLSLShader& columns = *m_Programs[kColumns];
    UseProgram(columns, viewport, width, height);
    const GLhandleARB handle = columns.ProgramHandle();
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "uFirstRow"),
                      static_cast<float>(t.firstRow));
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "uLastRow"),
                      static_cast<float>(t.lastRow));
    // This is the allocated size, not the part in use, because texture2D takes coordinates
    // relative to the whole texture. With 800 rows used of 1024, row 0 is read at 0.5 / 1024.
    m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uIntermediateSize"),
                    static_cast<float>(t.intermediateWidth),
                    static_cast<float>(t.intermediateHeight));
    glBindTexture(GL_TEXTURE_2D, t.intermediate);
    FillViewport();
}

// Reads the picture into memory once for each content and serves later frames from there. It
// returns false, leaving the work to the GPU, for a format not listed below, a stored size other
// than the one given, a GL error or a lack of memory.
bool CWideKernelProgram::EnsurePictureCopy(GLuint texture, int width, int height,
                                           std::uint64_t content) {
    if (content == m_nPictureContent && width == m_nPictureWidth && height == m_nPictureHeight &&
        (!m_Picture8.empty() || !m_Picture16.empty())) {
        return true;
    }
    ReleasePictureCopy();
    // A picture that could not be copied is not tried again at every frame.
    if (content == m_nRefusedContent) {
        return false;
    }
    // Noted before the attempt, so that every failing return below leaves the mark in place; only
    // success clears it.
    m_nRefusedContent = content;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint format = 0;
    GLint storedWidth = 0;
    GLint storedHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &storedWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &storedHeight);
    const bool wide = format == GL_RGB16 || format == GL_RGBA16;
    const bool narrow = format == GL_RGB8 || format == GL_RGBA8 || format == GL_SRGB8 ||
                        format == GL_SRGB8_ALPHA8 || format == GL_RGB || format == GL_RGBA;
    if ((!wide && !narrow) || storedWidth != width || storedHeight != height) {
        return false;
    }
    // Empties GL's error queue, so that the check after the read sees only errors raised from here
    // on.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The stored values, as the GPU's passes read them: an sRGB texture's decoding is skipped for
    // the read and put back as it was.
    GLint decode = 0;
    const bool srgb = format == GL_SRGB8 || format == GL_SRGB8_ALPHA8;
    if (srgb) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, &decode);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT);
    }
    // Four channels of 8 or 16 bits always fill a multiple of 4 bytes, so rows get no padding and
    // the buffer's size is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The cast makes the whole product a std::size_t; 32768 x 32768 x 4 is 4294967296, too large
    // for a 32-bit int.
    const std::size_t samples = static_cast<std::size_t>(width) * height * 4;
    try {
        if (wide) {
            m_Picture16.resize(samples);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_SHORT, m_Picture16.data());
        } else {
            m_Picture8.resize(samples);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_Picture8.data());
        }
    } catch (const std::bad_alloc&) {
        // Execution goes on from here, so the texture's decoding is still put back; the empty
        // buffers then lead to the false return.
        ReleasePictureCopy();
    }
    if (srgb) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SRGB_DECODE_EXT, decode);
    }
    if (glGetError() != GL_NO_ERROR || (m_Picture8.empty() && m_Picture16.empty())) {
        ReleasePictureCopy();
        return false;
    }
    m_nPictureContent = content;
    m_nPictureWidth = width;
    m_nPictureHeight = height;
    m_nRefusedContent = 0;
    return true;
}

// Filters the copied picture with the tables of the last UpdateTables call, uploads the result as
// a float texture of the view's size and paints it. A result of unexpected size returns false
// before any GL call, so Draw can still run the GPU passes.
bool CWideKernelProgram::DrawOnCpu(const GLint viewport[4], bool linearLight) {
    Textures& t = *m_Textures;
    if (!m_pResampler) {
        m_pResampler = std::make_unique<CWideKernelResampler>();
    }
    CWideKernelResampler::Picture picture;
    // EnsurePictureCopy fills just one of the two buffers, so one pointer is null and the other
    // tells the sample depth.
    picture.rgba8 = m_Picture8.empty() ? nullptr : m_Picture8.data();
    picture.rgba16 = m_Picture16.empty() ? nullptr : m_Picture16.data();
    picture.width = m_nPictureWidth;
    picture.height = m_nPictureHeight;
    picture.linearLight = linearLight;
    const std::vector<float>& view = m_pResampler->Run(
        picture, t.columnTable, t.rowTable,
        std::min(CWideKernelResampler::AvailableThreads(), kMaxCpuWorkers));
    if (view.size() != static_cast<std::size_t>(viewport[2]) * viewport[3] * 4) {
        return false;
    }
    CGLExtension& gl = CGLExtension::GetInstance();
    // Upload leaves the result bound to this unit, which the sampler uniform Result names as 0.
    gl.glActiveTexture(GL_TEXTURE0);
    Upload(t.result, t.resultWidth, t.resultHeight, viewport[2], viewport[3], view.data());
    const GLhandleARB handle = m_Programs[kCopy]->ProgramHandle();
    gl.glUseProgramObjectARB(handle);
    gl.glUniform1iARB(gl.glGetUniformLocationARB(handle, "Result"), 0);
    gl.glUniform1fARB(gl.glGetUniformLocationARB(handle, "fEncodeSrgb"), linearLight ? 1.0f : 0.0f);
    m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uViewOrigin"),
                    static_cast<float>(viewport[0]), static_cast<float>(viewport[1]));
    m_Gl->uniform2f(gl.glGetUniformLocationARB(handle, "uViewSize"),
                    static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
    FillViewport();
    return true;
}
