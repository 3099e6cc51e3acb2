/*
 * Scores how well each method restores a picture that was shrunk by a whole factor: it is enlarged
 * again on the GPU, read back and compared with the original as a PSNR. Run draws in bands through
 * one frame buffer, so the enlarged picture may be larger than the buffer, and sums the squared
 * error over the bands. The shrunk picture is a box average shared by all methods or, with the
 * prefilter on, one that each method makes for itself. Run needs a current context, whose state it
 * puts back; ScoreOnOwnContext provides a headless one, and ReadTexture fetches a picture out of
 * textures.
 */
#include "CRoundTripScore.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "CEglSurface.h"
#include "CFrameBuffer.h"
#include "CGLExtension.h"
#include "CGLSLShader.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CSeparableProgram.h"
#include "CTexelReader.h"
#include "ImageBuffer.h"
#include "MethodPrograms.h"
#include "PictureTextureFormat.h"
#include "QuadTable.h"

namespace {

// Puts back, when it goes, the state a run changes on a context that also draws frames.
class CSavedState {
public:
    // Leaves both matrices as the identity, so the quads' corners at -1 and 1 fill the viewport
    // whatever the caller had set up.
    explicit CSavedState(const CRoundTripScore::ProcLookup& lookup)
        : m_BindFramebuffer(
              reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(lookup("glBindFramebuffer"))) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_nDrawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_nReadFramebuffer);
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_nProgram);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_nActiveTexture);
        // Colour, enables, viewport, texture bindings and matrix mode; the pixel store; both
        // matrices.
        glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT |
                     GL_TRANSFORM_BIT);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    ~CSavedState() {
        // The matrices go first, each popped in its own mode, because glPopAttrib then brings back
        // the caller's matrix mode.
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        // The program in use and the frame buffer bindings are not part of the attribute stack, so
        // they are restored by hand from the values read at the start.
        CGLExtension::GetInstance().glUseProgramObjectARB(static_cast<GLhandleARB>(m_nProgram));
        CGLExtension::GetInstance().glActiveTexture(static_cast<GLenum>(m_nActiveTexture));
        if (m_BindFramebuffer != nullptr) {
            m_BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_nDrawFramebuffer));
            m_BindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_nReadFramebuffer));
        }
    }
    // A copy would pop the stacks a second time.
    CSavedState(const CSavedState&) = delete;
    CSavedState& operator=(const CSavedState&) = delete;

private:
    PFNGLBINDFRAMEBUFFERPROC m_BindFramebuffer;
    GLint m_nDrawFramebuffer = 0;
    GLint m_nReadFramebuffer = 0;
    GLint m_nProgram = 0;
    GLint m_nActiveTexture = GL_TEXTURE0;
};

// Bands needed to cover the length, the last one possibly narrower: 1000 pixels in bands of 512
// take 2. The band must be above 0.
std::int64_t BandCount(int length, int band) {
    return (length + band - 1) / band;
}

// Draws the part [x0, x0 + width) x [y0, y0 + height) of the small picture enlarged to
// fullWidth x fullHeight, into the viewport at the frame's origin.
void DrawBand(const MethodChoice& method, CGLTexture& texture, IFragmentProgram* program,
              int smallWidth, int smallHeight, int x0, int y0, int width, int height, int fullWidth,
              int fullHeight) {
    // The end of one band and the start of the next are the same pixel number and so give the same
    // coordinate, which leaves no seam. Band 50 to 100 of 100 pixels spans 0.5 to 1.
    const auto at = [](int pixel, int length) {
        return static_cast<float>(static_cast<double>(pixel) / length);
    };
    const float s0 = at(x0, fullWidth);
    const float s1 = at(x0 + width, fullWidth);
    const float t0 = at(y0, fullHeight);
    const float t1 = at(y0 + height, fullHeight);
    QuadTable quad;
    // Row y0 goes to the bottom of the viewport, where frame buffer rows start, so the band is
    // read back in the order the texture's rows are stored.
    quad.SetCorner(0, -1.0f, 1.0f, 0.0f, s0, t1);
    quad.SetCorner(1, -1.0f, -1.0f, 0.0f, s0, t0);
    quad.SetCorner(2, 1.0f, -1.0f, 0.0f, s1, t0);
    quad.SetCorner(3, 1.0f, 1.0f, 0.0f, s1, t1);
    glViewport(0, 0, width, height);
    texture.BindTexture();
    glColor3f(1.0f, 1.0f, 1.0f);
    texture.SetParameter(GL_TEXTURE_MAG_FILTER, method.MagFilter());
    // Without a shader the texture unit's own magnification filter, set just above, does the
    // enlarging.
    if (program == nullptr) {
        quad.DrawQuad(GL_QUADS);
        return;
    }
    // The shaders fetch single texels: no level of detail is wanted, as in the window's views.
    texture.SetParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    program->SetTexture("ImageTexture", texture.Name());
    // The size of the texture being sampled, not that of the enlarged picture.
    program->SetParam("fWidth", static_cast<float>(smallWidth));
    program->SetParam("fHeight", static_cast<float>(smallHeight));
    program->DrawQuad(quad);
    program->DisableShader();
    // The same texture serves the next band and the next method, so the nearest filter is not left
    // behind on it.
    texture.SetParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// The cropped picture in `whole` (width x height) shrunk by `factor` through `method`
// prefiltered, band by band through `frame` (bands of frameWidth x frameHeight at most), into
// `small`. False when a band could not be drawn or read.
bool PrefilteredShrink(const MethodChoice& method, CGLTexture& whole, int width, int height,
                       int factor, CSeparableProgram* wide, CFrameBuffer& frame, int frameWidth,
                       int frameHeight, RoundTrip::Picture& small) {
    small = RoundTrip::Picture(width / factor, height / factor);
    // Methods with a shader shrink through `wide`, using their kernel description; the others rely
    // on the texture filters and mipmaps.
    const bool shader = method.IsFamily() || method.ShaderResource() != 0;
    if (shader && (wide == nullptr || !wide->IsUsable())) {
        return false;
    }
    // Sized for a full band and used again for the narrower ones at the right and top edges.
    std::vector<std::uint8_t> band(static_cast<std::size_t>(RowSize(frameWidth)) * frameHeight);
    const auto at = [](int pixel, int length) {
        return static_cast<float>(static_cast<double>(pixel) / length);
    };
    for (int y0 = 0; y0 < small.height; y0 += frameHeight) {
        for (int x0 = 0; x0 < small.width; x0 += frameWidth) {
            const int bandWidth = std::min(frameWidth, small.width - x0);
            const int bandHeight = std::min(frameHeight, small.height - y0);
            const float s0 = at(x0, small.width);
            const float s1 = at(x0 + bandWidth, small.width);
            const float t0 = at(y0, small.height);
            const float t1 = at(y0 + bandHeight, small.height);
            QuadTable quad;
            quad.SetCorner(0, -1.0f, 1.0f, 0.0f, s0, t1);
            quad.SetCorner(1, -1.0f, -1.0f, 0.0f, s0, t0);
            quad.SetCorner(2, 1.0f, -1.0f, 0.0f, s1, t0);
            quad.SetCorner(3, 1.0f, 1.0f, 0.0f, s1, t1);
            frame.Bind();
            glViewport(0, 0, bandWidth, bandHeight);
            glColor3f(1.0f, 1.0f, 1.0f);
            if (shader) {
                whole.SetParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                whole.SetParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
                if (!wide->Draw(quad, whole.Name(), width, height, method.Description(),
                                PictureCopySource{whole.Name(), whole.ContentId(), false})) {
                    return false;
                }
            } else {
                // The minification filter chosen below may read smaller levels of the texture, so
                // they have to exist before the quad is drawn.
                if (!whole.EnsureMipmaps()) {
                    return false;
                }
                whole.BindTexture();
                whole.SetParameter(GL_TEXTURE_MIN_FILTER,
                                   MethodPrograms::PrefilterMinFilter(method));
                whole.SetParameter(GL_TEXTURE_MAG_FILTER, method.MagFilter());
                quad.DrawQuad(GL_QUADS);
                whole.SetParameter(GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            }
            if (!frame.ReadBgr(0, 0, bandWidth, bandHeight, band.data())) {
                return false;
            }
            for (int y = 0; y < bandHeight; ++y) {
                // Rows in `band` are RowSize(bandWidth) bytes apart, a step that follows this
                // band's width and not the frame's; only the 3 * bandWidth colour bytes are
                // copied, to the band's place in the small picture.
                std::copy_n(band.data() + RowSize(bandWidth) * y, 3 * bandWidth,
                            small.Row(y0 + y) + 3 * x0);
            }
        }
    }
    return true;
}

}  // namespace

std::vector<MethodChoice> CRoundTripScore::SevenMethods() {
    const TileSet& seven = DefaultTiles();
    return {seven.begin(), seven.end()};
}

// Sizes below 1 are raised to 1, since BandCount divides by them and the band loops advance by
// them.
CRoundTripScore::CRoundTripScore(ProcLookup lookup, int bandWidth, int bandHeight)
    : m_Lookup(std::move(lookup)),
      m_nBandWidth(std::max(bandWidth, 1)),
      m_nBandHeight(std::max(bandHeight, 1)) {}

// Works factor by factor and, within a factor, method by method. Setup and read failures end the
// run, while a method that cannot be built or cannot shrink the picture only gets NaN and a line
// in `failure`; a run that ends as Done may therefore still carry failure text.
CRoundTripScore::Outcome CRoundTripScore::Run(const RoundTrip::Picture& picture,
                                              const std::vector<int>& factors,
                                              const Progress& progress,
                                              const std::atomic<bool>* cancel) const {
    using Status = Outcome::Status;
    Outcome outcome;
    std::vector<int> fitting;
    std::int64_t total = 0;
    for (int factor : factors) {
        if (RoundTrip::FactorFits(factor, picture.width, picture.height)) {
            fitting.push_back(factor);
            // Counts the bands of the cropped size, a multiple of the factor, because only that
            // part is drawn. The loops below use bands no wider than the picture, which gives the
            // same count.
            total += static_cast<std::int64_t>(m_Methods.size()) *
                     BandCount(picture.width / factor * factor, m_nBandWidth) *
                     BandCount(picture.height / factor * factor, m_nBandHeight);
        }
    }
    // No factor fits, which is a finished run with no scores; it returns before any GL call is
    // made.
    if (fitting.empty()) {
        outcome.status = Status::Done;
        return outcome;
    }
    // Declared ahead of the frame buffer, programs and textures so that it is destroyed after
    // them: the caller's bindings come back last, on every return below.
    const CSavedState saved(m_Lookup);
    // Any of these left on by the caller could drop or mix pixels and so change the score.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // A picture smaller than the band needs no larger buffer, as the cropped size never exceeds
    // the picture's.
    const int frameWidth = std::min(m_nBandWidth, picture.width);
    const int frameHeight = std::min(m_nBandHeight, picture.height);
    CFrameBuffer frame;
    if (!frame.Create(m_Lookup, frameWidth, frameHeight)) {
        outcome.failure = "no frame buffer of " + std::to_string(frameWidth) + "x" +
                          std::to_string(frameHeight) + " pixels could be created";
        return outcome;
    }
    // Each program is built and linked once for the whole run.
    const std::size_t count = m_Methods.size();
    std::vector<std::unique_ptr<IFragmentProgram>> programs(count);
    for (std::size_t m = 0; m < count; ++m) {
        const MethodChoice& method = m_Methods[m];
        if (method.IsFamily()) {
            programs[m].reset(CSeparableProgram::Create(method.Description(), m_Lookup));
        } else if (method.ShaderResource() != 0) {
            programs[m].reset(CGLSLShader::FromResource(method.ShaderResource()));
        }
        // No program here means that the method is drawn with the fixed texture filters, not that
        // something failed.
        if (!programs[m]) {
            continue;
        }
        programs[m]->LinkProgram();
        // The run goes on without this method: it stays in the list, so that scores keep their
        // positions, and ends as NaN.
        if (!programs[m]->IsUsable()) {
            outcome.failure +=
                method.Name() + ": " + programs[m]->FailureText().toStdString() + "\n";
        }
    }
    std::unique_ptr<CSeparableProgram> wide;
    if (m_bPrefilter) {
        wide = std::make_unique<CSeparableProgram>();
        // Whether the build worked is checked by PrefilteredShrink, and only for the methods that
        // need this program.
        wide->Build(m_Lookup);
    }
    std::vector<std::uint8_t> band(static_cast<std::size_t>(RowSize(frameWidth)) * frameHeight);
    std::int64_t done = 0;
    for (int factor : fitting) {
        const RoundTrip::Picture small = RoundTrip::BoxShrink(picture, factor);
        // Going back from the whole blocks crops the picture: at factor 4, 101 x 50 becomes 25 x
        // 12 and then 100 x 48, leaving 2 rows and 1 column out.
        const int width = small.width * factor;
        const int height = small.height * factor;
        // The original's rows below the last whole block are not part of the round trip.
        const int skipped = picture.height - height;
        CGLTexture texture;
        if (!texture.CreateTexture(small.width, small.height, small.bytes.data(), GL_BGR,
                                   PictureTextureFormat::Internal())) {
            outcome.failure = "the shrunk picture could not be uploaded as a texture";
            outcome.scores.clear();
            return outcome;
        }
        // With the prefilter the methods shrink the picture from a texture of the cropped
        // original, each into a small picture of its own.
        RoundTrip::Picture cropped;
        CGLTexture whole;
        if (m_bPrefilter) {
            cropped = RoundTrip::Cropped(picture, factor);
            if (!whole.CreateTexture(cropped.width, cropped.height, cropped.bytes.data(), GL_BGR,
                                     GL_RGB8)) {
                outcome.failure = "the picture could not be uploaded as a texture";
                outcome.scores.clear();
                return outcome;
            }
        }
        Scores scores;
        scores.factor = factor;
        // One place for each method, in the order of m_Methods; AddRoundTrip relies on that order.
        scores.psnr.assign(count, std::numeric_limits<double>::quiet_NaN());
        for (std::size_t m = 0; m < count; ++m) {
            IFragmentProgram* program = programs[m].get();
            bool usable = program == nullptr || program->IsUsable();
            CGLTexture* source = &texture;
            // Lives outside the band loops, since `source` may point to it for all the bands of
            // this method.
            CGLTexture shrunkTexture;
            if (m_bPrefilter && usable) {
                RoundTrip::Picture shrunk;
                // The texture is made only when the shrink succeeded; if either fails the method
                // is marked unusable and the other methods still run.
                usable =
                    PrefilteredShrink(m_Methods[m], whole, cropped.width, cropped.height, factor,
                                      wide.get(), frame, frameWidth, frameHeight, shrunk) &&
                    shrunkTexture.CreateTexture(shrunk.width, shrunk.height, shrunk.bytes.data(),
                                                GL_BGR, GL_RGB8);
                if (!usable) {
                    outcome.failure += m_Methods[m].Name() + ": the prefiltered shrink failed\n";
                }
                source = &shrunkTexture;
            }
            // A whole-number sum, so the order and number of bands do not affect it; a pixel adds
            // at most 3 x 255 x 255 = 195075.
            std::uint64_t error = 0;
            for (int y0 = 0; y0 < height; y0 += frameHeight) {
                for (int x0 = 0; x0 < width; x0 += frameWidth) {
                    // Checked before each band. The scores of factors already finished stay in the
                    // outcome, while those of the factor in progress are dropped.
                    if (cancel != nullptr && cancel->load()) {
                        outcome.status = Status::Cancelled;
                        return outcome;
                    }
                    const int bandWidth = std::min(frameWidth, width - x0);
                    const int bandHeight = std::min(frameHeight, height - y0);
                    // An unusable method still walks through its bands without drawing, so that
                    // `done` reaches `total`.
                    if (usable) {
                        frame.Bind();
                        DrawBand(m_Methods[m], *source, program, small.width, small.height, x0, y0,
                                 bandWidth, bandHeight, width, height);
                        if (!frame.ReadBgr(0, 0, bandWidth, bandHeight, band.data())) {
                            // Unlike a method that cannot be built, a failed read ends the whole
                            // run and also discards the factors already scored.
                            outcome.failure = "a band of the enlarged picture could not be read";
                            outcome.scores.clear();
                            return outcome;
                        }
                        // The two sides have different row steps: the band's follows its own
                        // width, the original's the full picture. Starting at `skipped` lines the
                        // first enlarged row up with the first row that the shrink used.
                        error += RoundTrip::SquaredError(
                            band.data(), RowSize(bandWidth), picture.Row(skipped + y0) + 3 * x0,
                            RowSize(picture.width), bandWidth, bandHeight);
                    }
                    if (progress) {
                        progress(++done, total);
                    }
                }
            }
            // Three samples a pixel; starting from an unsigned 64-bit 3 keeps the product from
            // overflowing an int on large pictures.
            scores.psnr[m] =
                usable ? RoundTrip::Psnr(error, 3ull * static_cast<std::uint64_t>(width) * height)
                       : std::numeric_limits<double>::quiet_NaN();
        }
        outcome.scores.push_back(scores);
    }
    outcome.status = Status::Done;
    return outcome;
}

CRoundTripScore::Outcome CRoundTripScore::ScoreOnOwnContext(
    const RoundTrip::Picture& picture, const std::vector<int>& factors, const Progress& progress,
    const std::atomic<bool>* cancel, const std::vector<MethodChoice>& methods, bool prefilter) {
    Outcome outcome;
    CGLSetup setup;
    auto surface = std::make_unique<CEglSurface>();
    // The surface is moved into the setup below, so this plain pointer is kept to ask it for its
    // error text; it does not own anything.
    const CEglSurface* egl = surface.get();
    // The frames are drawn into the run's own frame buffer; the setup's stays small.
    if (!setup.InitGL(std::move(surface), 16, 16)) {
        // Tells a context that exists but did not start from one that could not be had at all. The
        // text is taken before DeleteGL, while the surface is still there to ask.
        outcome.failure = setup.HasContext()
                              ? std::string("the scoring context did not start")
                              : std::string("no headless OpenGL context: ") + egl->LastError();
        setup.DeleteGL();
        return outcome;
    }
    // Holds `setup` by reference, so neither it nor the score built on it may be used beyond this
    // function.
    const auto resolve = [&setup](const char* name) { return setup.ResolveEntryPoint(name); };
    // The entry points are the same on every context of the process; the window has resolved
    // them already, and the table is left alone while it may be in use.
    CGLExtension& extension = CGLExtension::GetInstance();
    if (!extension.IsLoaded(CGLExtension::kCreateProgramObject)) {
        std::wstring missing;
        extension.LoadEntryPoints(resolve, missing);
    }
    CRoundTripScore score(resolve);
    score.SetMethods(methods);
    score.SetPrefilter(prefilter);
    outcome = score.Run(picture, factors, progress, cancel);
    // By now Run has returned and released its GL objects, which had to happen while the context
    // still existed.
    setup.DeleteGL();
    return outcome;
}

// Puts a tiled picture together from the cores of its tiles; an untiled one goes to the overload
// for a single texture.
bool CRoundTripScore::ReadTexture(const ProcLookup& lookup, const CGLTexture& picture, int width,
                                  int height, RoundTrip::Picture& out) {
    if (!picture.IsTiled()) {
        return ReadTexture(lookup, picture.Name(), width, height, out);
    }
    const TileLayout& layout = picture.Layout();
    // The layout sets where rows are written, so another size than the caller's is refused before
    // `out` is allocated.
    if (layout.Width() != width || layout.Height() != height) {
        return false;
    }
    CTexelReader reader;
    if (!reader.Create(lookup)) {
        return false;
    }
    out = RoundTrip::Picture(width, height);
    std::vector<CTexelReader::Rgb> texels;
    // Part of the condition of all three loops, so the first failed block ends the reading; `out`
    // then holds only the tiles read before it.
    bool read = true;
    for (std::size_t j = 0; j < layout.Rows().size() && read; ++j) {
        for (std::size_t i = 0; i < layout.Columns().size() && read; ++i) {
            const TileLayout::Span& columns = layout.ColumnCores()[i];
            const TileLayout::Span& rows = layout.RowCores()[j];
            // A tile's texture may begin before its core, so the offset is the distance between
            // the two starts: a column from 1000 with a core from 1008 is read from texel 8.
            read = reader.ReadBlock(picture.TileName(static_cast<int>(i), static_cast<int>(j)),
                                    columns.begin - layout.Columns()[i].begin,
                                    rows.begin - layout.Rows()[j].begin, columns.Length(),
                                    rows.Length(), texels);
            for (int y = 0; y < rows.Length() && read; ++y) {
                // The core's start is a position in the whole picture, so each tile writes
                // straight to its final place.
                std::uint8_t* row = out.Row(rows.begin + y) + 3 * columns.begin;
                const CTexelReader::Rgb* from =
                    texels.data() + static_cast<std::size_t>(y) * columns.Length();
                for (int x = 0; x < columns.Length(); ++x) {
                    // The reader gives red, green, blue, while the picture stores blue, green,
                    // red.
                    row[3 * x] = from[x][2];
                    row[3 * x + 1] = from[x][1];
                    row[3 * x + 2] = from[x][0];
                }
            }
        }
    }
    // Reached after a failed block as well, so the reader is released either way.
    reader.Delete();
    return read;
}

bool CRoundTripScore::ReadTexture(const ProcLookup& lookup, GLuint texture, int width, int height,
                                  RoundTrip::Picture& out) {
    CTexelReader reader;
    std::vector<CTexelReader::Rgb> texels;
    if (!reader.Create(lookup) || !reader.ReadBlock(texture, 0, 0, width, height, texels)) {
        return false;
    }
    reader.Delete();
    // Assigned only once the texels have been read, so on failure the caller's picture is left as
    // it was.
    out = RoundTrip::Picture(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.Row(y);
        const CTexelReader::Rgb* from = texels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = from[x][2];
            row[3 * x + 1] = from[x][1];
            row[3 * x + 2] = from[x][0];
        }
    }
    return true;
}
