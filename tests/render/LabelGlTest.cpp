/*
 * Draws a text label in a real OpenGL context and judges it by the pixels read back and by the GL
 * state left behind. The shared fixture fetches the context, builds the font lists and saves the
 * clear colour before a test runs, then puts both back afterwards. One test prints the plain text
 * on black to get a mask of glyph pixels, then draws the same text as the label of a tile and
 * compares the two frames. Another sets up GL state by hand, draws a label alone and queries that
 * state again. The last compares computed text widths with the movement of the raster position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CGLFont.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CRenderView.h"
#include "HeadlessGL.h"
#include "QuadTable.h"
#include "ZoomWindow.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// GoogleTest picks this up to print both colours of a failed comparison and the parameter of a
// colour case.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// The image stores blue, green, red, so the indices run backwards to give red first.
Rgb At(const BgrImage& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[2], p[1], p[0]};
}

const Rgb kWhite{255, 255, 255};
const Rgb kBlue{0, 0, 255};
// The frame around the tile, so that anything drawn outside it shows.
const Rgb kClear{0, 128, 64};

// The middle tile of All In One's lower row, with the longest of the labels.
constexpr int kTileX = 266;
constexpr int kTileY = 200;
constexpr int kTileWidth = 266;
constexpr int kTileHeight = 200;
const std::u16string kText = u"GLSL BI-CUBIC TRIANGULAR";

struct Box {
    // The empty box is inside out, so the first pixel folded in with min and max sets all four
    // sides: pixel (340, 205) gives left = right = 340 and bottom = top = 205. Until then Contains
    // is false everywhere.
    int left = 1 << 20, bottom = 1 << 20, right = -1, top = -1;  // inclusive
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    Box Grown(int by) const { return {left - by, bottom - by, right + by, top + by}; }
};

void LoadIdentities() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

class LabelGlTest : public ::testing::Test {
protected:
    // A fatal assertion here makes GoogleTest skip the test body. The clear colour has to be read
    // before a test calls ClearFrame, which overwrites it.
    void SetUp() override {
        setup = HeadlessGL::Setup();
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        ASSERT_TRUE(font.CreateFontLists());
        glGetFloatv(GL_COLOR_CLEAR_VALUE, savedClear);
        zoomQuad.SetZoomQuad(ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f});
    }

    void TearDown() override {
        // The other gl tests of this program expect a black clear.
        glClearColor(savedClear[0], savedClear[1], savedClear[2], savedClear[3]);
        font.DeleteFontLists();
    }

    // Leaves the viewport at the full frame and both matrices at identity, so a caller that draws
    // into the tile must set its own viewport afterwards. glClear itself ignores the viewport.
    void ClearFrame(const Rgb& colour) {
        setup->BindFrame();
        glViewport(0, 0, 1008, 600);
        glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        LoadIdentities();
    }

    // One tile of a single colour, drawn as All In One draws it, with its label.
    BgrImage DrawLabelledTile(const Rgb& colour) {
        BgrImage picture(2, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                std::uint8_t* p = picture.Pixel(x, y);
                p[0] = static_cast<std::uint8_t>(colour.b);
                p[1] = static_cast<std::uint8_t>(colour.g);
                p[2] = static_cast<std::uint8_t>(colour.r);
            }
        }
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so compiles
        // only in a function returning void.
        EXPECT_TRUE(texture.CreateTexture(2, 2, picture.bytes.data(), GL_BGR, GL_RGB8));
        CRenderView view;
        view.SetViewport(kTileX, kTileY, kTileWidth, kTileHeight);
        view.SetImage(&texture, 2, 2, GL_NEAREST);
        view.SetQuad(&zoomQuad);
        auto* label = new CGLText(&font);
        label->SetText(kText);
        view.SetLabel(label);
        ClearFrame(kClear);
        // Under GL's default modulate mode the texel is multiplied by the current colour, so white
        // is needed for the tile to show its exact colour.
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        view.Draw();
        return ReadFrame(0, 0, 800, 600);
    }

    // Where the glyphs of the label land without any backing: white pixels of the plain text
    // printed into the tile's viewport on black.
    std::vector<bool> PlainGlyphs(Box& bounds) {
        // The viewport must match the one DrawLabelledTile gives its view, or the mask would not
        // line up with the label. It is set after ClearFrame, which resets it. The caller passes a
        // fresh Box, since the bounds only ever grow.
        ClearFrame(Rgb{0, 0, 0});
        glViewport(kTileX, kTileY, kTileWidth, kTileHeight);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);
        font.PrintText(kText);
        const BgrImage frame = ReadFrame(0, 0, 800, 600);
        std::vector<bool> mask(800 * 600, false);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (At(frame, x, y) == kWhite) {
                    // Rows of 800 follow each other in the mask, so pixel (300, 205) is entry 205
                    // * 800 + 300 = 164300. The tests use the same formula to look a pixel up.
                    mask[y * 800 + x] = true;
                    bounds = {std::min(bounds.left, x), std::min(bounds.bottom, y),
                              std::max(bounds.right, x), std::max(bounds.top, y)};
                }
            }
        }
        return mask;
    }

    CGLSetup* setup = nullptr;
    CGLFont font;
    CGLTexture texture;
    QuadTable zoomQuad;
    GLfloat savedClear[4] = {};
};

class LabelOnColourTest : public LabelGlTest, public ::testing::WithParamInterface<Rgb> {};

// Both drawings go into the same frame, so the mask is taken first and kept in memory before
// DrawLabelledTile clears the frame again. On a white tile the check for white glyph pixels would
// pass even with no label drawn; there it is the dark surround that proves the label is present.
TEST_P(LabelOnColourTest, GlyphsStayWhereTheyWereAndStandOutOnADarkBacking) {
    const Rgb tile = GetParam();
    Box glyphs;
    const std::vector<bool> mask = PlainGlyphs(glyphs);
    const int glyphCount = static_cast<int>(std::count(mask.begin(), mask.end(), true));
    // Without glyphs the box would stay inside out and the loops over the cell would check
    // nothing, so the test stops here.
    ASSERT_GT(glyphCount, 100) << "the plain label drew no glyphs";
    // The label sits in the tile's lowest rows, a quarter of the tile from its left edge.
    ASSERT_GE(glyphs.left, kTileX + 60);
    ASSERT_LT(glyphs.top, kTileY + 20);

    const BgrImage frame = DrawLabelledTile(tile);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (mask[y * 800 + x]) {
                ASSERT_EQ(kWhite, At(frame, x, y)) << "glyph pixel " << x << "," << y;
            }
        }
    }
    // Around the glyphs, by a pixel on every side but below (where the tile's border is), the
    // backing is dark on every tile colour.
    const Box cell{glyphs.left - 1, std::max(glyphs.bottom - 1, kTileY + 1), glyphs.right + 1,
                   glyphs.top + 1};
    // The cell starts no lower than row 201. Row 200 holds the blue border, whose channel of 255
    // would fail the darkness limit.
    int dark = 0;
    for (int y = cell.bottom; y <= cell.top; ++y) {
        for (int x = cell.left; x <= cell.right; ++x) {
            if (mask[y * 800 + x]) {
                continue;
            }
            const Rgb c = At(frame, x, y);
            // The brightest channel counts, so on the yellow tile red and green must both fall
            // from 255 to 100 or less, under two fifths of their value.
            ASSERT_LE(std::max({c.r, c.g, c.b}), 100)
                << "not dark at " << x << "," << y << ": " << c << " on " << tile;
            ++dark;
        }
    }
    EXPECT_GT(dark, glyphCount);
    // The backing ends near the text; the rest of the tile shows the picture, the border is
    // blue, and nothing is drawn outside the tile.
    const Box nearText = glyphs.Grown(8);
    // The outermost ring of the tile, rows 200 and 399 and columns 266 and 531, is left out
    // because the border is drawn there. Pixels within 8 of the glyphs are skipped too, as the
    // backing may end anywhere in that margin.
    for (int y = kTileY + 1; y < kTileY + kTileHeight - 1; ++y) {
        for (int x = kTileX + 1; x < kTileX + kTileWidth - 1; ++x) {
            if (!nearText.Contains(x, y)) {
                ASSERT_EQ(tile, At(frame, x, y)) << "at " << x << "," << y;
            }
        }
    }
    // Rows 199 and 400 and, below, columns 265 and 532 are the first ones outside the tile, so a
    // border or backing that is one pixel too large shows up here.
    for (int x = kTileX; x < kTileX + kTileWidth; ++x) {
        ASSERT_EQ(kBlue, At(frame, x, kTileY)) << "lower border, column " << x;
        ASSERT_EQ(kClear, At(frame, x, kTileY - 1)) << "below the tile, column " << x;
        ASSERT_EQ(kClear, At(frame, x, kTileY + kTileHeight)) << "above the tile, column " << x;
    }
    for (int y = kTileY; y < kTileY + kTileHeight; ++y) {
        ASSERT_EQ(kClear, At(frame, kTileX - 1, y)) << "left of the tile, row " << y;
        ASSERT_EQ(kClear, At(frame, kTileX + kTileWidth, y)) << "right of the tile, row " << y;
    }
}

// White and yellow give the darkness check its force; a black tile would pass it with no backing
// at all, but shows that the glyphs are still white there.
INSTANTIATE_TEST_SUITE_P(WhiteYellowBlack, LabelOnColourTest,
                         ::testing::Values(Rgb{255, 255, 255}, Rgb{255, 255, 0}, Rgb{0, 0, 0}));

// The state set before the label is drawn, which is also the state expected afterwards.
struct StateCase {
    const char* name;
    bool texturing;
    bool blending;
    GLenum blendSource;
    GLenum blendTarget;
    GLenum matrixMode;
};

// GoogleTest calls this to describe the parameter, in place of a dump of its bytes.
void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

class LabelStateTest : public LabelGlTest, public ::testing::WithParamInterface<StateCase> {};

// Calls the label's Draw directly, without a view around it, so that changes in state can only
// come from the label. The queries come first, then the cleanup, then the pixel check.
TEST_P(LabelStateTest, DrawLeavesTheStateAsItFoundIt) {
    const StateCase& c = GetParam();
    // A green texture, so that textured glyphs would not come out white.
    BgrImage green(2, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            // Byte 1 is green. A white glyph multiplied by this texture could reach at most 200 in
            // green, so it would never count as white.
            green.Pixel(x, y)[1] = 200;
        }
    }
    ASSERT_TRUE(texture.CreateTexture(2, 2, green.bytes.data(), GL_BGR, GL_RGB8));
    // Grey, so that every white pixel is a glyph and the backing still darkens it.
    ClearFrame(Rgb{128, 128, 128});
    glViewport(kTileX, kTileY, kTileWidth, kTileHeight);
    texture.BindTexture();
    c.texturing ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    c.blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFunc(c.blendSource, c.blendTarget);
    glMatrixMode(c.matrixMode);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // GL keeps error flags until they are read and may hold several, so they are drained here;
    // otherwise an older error would be blamed on the label.
    while (glGetError() != GL_NO_ERROR) {
    }

    CGLText label(&font);
    label.SetText(kText);
    label.Draw();

    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << c.name;
    EXPECT_EQ(c.texturing, glIsEnabled(GL_TEXTURE_2D) == GL_TRUE) << c.name;
    EXPECT_EQ(c.blending, glIsEnabled(GL_BLEND) == GL_TRUE) << c.name;
    GLint value = 0;
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(GLint(c.blendSource), value) << c.name;
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(GLint(c.blendTarget), value) << c.name;
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(GLint(c.matrixMode), value) << c.name;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(0, value) << c.name;
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (const GLfloat channel : colour) {
        EXPECT_EQ(1.0f, channel) << c.name;
    }
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    for (const GLboolean channel : mask) {
        EXPECT_EQ(GL_TRUE, channel) << c.name;
    }
    for (const GLenum matrix : {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX}) {
        GLfloat m[16] = {};
        glGetFloatv(matrix, m);
        for (int k = 0; k < 16; ++k) {
            // ClearFrame loaded identity into both matrices. In a flat 4 x 4 array the diagonal is
            // at 0, 5, 10 and 15, the multiples of 5.
            EXPECT_EQ(k % 5 == 0 ? 1.0f : 0.0f, m[k]) << c.name << " matrix element " << k;
        }
    }
    // Back to GL's defaults, for the context outlives this test. This must follow the queries
    // above, which would otherwise read these values.
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glMatrixMode(GL_MODELVIEW);

    // Whatever the state, the label drew white glyphs on a dark backing, untextured.
    const BgrImage frame = ReadFrame(kTileX, kTileY, kTileWidth, 20);
    // The strip holds 266 * 20 = 5320 pixels. The grey of 128 lies above the limit of 100 and is
    // not white, so untouched background counts as neither.
    int whitePixels = 0;
    int darkPixels = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < kTileWidth; ++x) {
            const Rgb p = At(frame, x, y);
            whitePixels += p == kWhite ? 1 : 0;
            darkPixels += std::max({p.r, p.g, p.b}) <= 100 ? 1 : 0;
        }
    }
    EXPECT_GT(darkPixels, 1000) << c.name;
    EXPECT_GT(whitePixels, 100) << c.name;
}

INSTANTIATE_TEST_SUITE_P(States, LabelStateTest,
                         ::testing::Values(StateCase{"as a tile leaves it", false, false, GL_ONE,
                                                     GL_ZERO, GL_MODELVIEW},
                                           StateCase{"textured and blending", true, true, GL_ONE,
                                                     GL_ONE, GL_PROJECTION}));

// The raster position is reported in window pixels, so its change in x is the width of the text.
// The start of -0.9 in an 800 pixel viewport is x = 0.1 / 2 * 800 = 40, inside the view, where the
// raster position stays valid.
TEST_F(LabelGlTest, TextWidthIsHowFarTheTextMovesTheRasterPosition) {
    const std::u16string texts[] = {
        u"GL NEAREST", u"GLSL BI-CUBIC CATMULL", u"SHADER FAILED", u"iiii WWWW", u"",
        u"\u4E2D",     u"A\u4E2DB\u0007"};
    setup->BindFrame();
    glViewport(0, 0, 800, 600);
    LoadIdentities();
    for (std::size_t k = 0; k < std::size(texts); ++k) {
        const std::u16string& text = texts[k];
        glRasterPos2d(-0.9, 0.0);
        GLfloat before[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, before);
        font.PrintTextAt(-0.9, 0.0, text);
        GLfloat after[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, after);
        EXPECT_FLOAT_EQ(after[0] - before[0], static_cast<float>(font.TextWidth(text)))
            << "text " << k;
    }
    EXPECT_GT(font.TextWidth(u"WWWW"), font.TextWidth(u"iiii"));
    EXPECT_EQ(font.TextWidth(u"A") + font.TextWidth(u"B"), font.TextWidth(u"A\u4E2DB"))
        << "a character without a list adds nothing";
    EXPECT_GT(font.Ascent(), font.Descent());
    EXPECT_EQ(15, font.Ascent() + font.Descent()) << "the glyph cell is 15 pixels high";
    // With the lists gone the width must be 0. TearDown deletes them again, so DeleteFontLists has
    // to bear a second call.
    font.DeleteFontLists();
    EXPECT_EQ(0, font.TextWidth(u"GL NEAREST"));
}

}  // namespace
