/*
 * Draws frames through a headless GL context and checks the pixels read back. The fixture's helper
 * uploads a picture of known colours, sets a zoom quad and one 800 x 600 view, and lets
 * CFrameComposer draw the view together with the overview and its marker. BindFrame has to come
 * before the drawing and ReadFrame after it; row 0 of what ReadFrame returns is the bottom of the
 * render area. The texture and font tests do without the fixture and query the context about
 * names, parameters and display lists.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include "CFrameBuffer.h"
#include "CFrameComposer.h"
#include "CGLFont.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CRenderView.h"
#include "HeadlessGL.h"
#include "IFragmentProgram.h"
#include "ImageBuffer.h"
#include "QuadTable.h"
#include "ZoomWindow.h"

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// googletest finds this by argument-dependent lookup and prints the colour instead of raw bytes
// when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Rgb At(const BgrImage& image, int x, int y) {
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[2], p[1], p[0]};
}

// A picture whose every texel tells where it is.
BgrImage CoordinatePicture(int width, int height) {
    BgrImage picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.Pixel(x, y);
            // Red repeats after 256 columns, so green tells the blocks apart: column 512 has red 0
            // and green 121. Blue wraps at 8 bits but differs between any two of the first 64
            // rows: row 12 gives 245, row 13 gives 9.
            p[2] = static_cast<std::uint8_t>(x % 256);
            p[1] = static_cast<std::uint8_t>((x / 256) * 60 + 1);
            p[0] = static_cast<std::uint8_t>(y * 20 + 5);
        }
    }
    return picture;
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup = HeadlessGL::Setup();
        // A fatal failure here makes googletest skip the test body, so the tests can use setup
        // without a check.
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        fullQuad.SetFullQuad();
    }

    // Uploads the picture and draws one frame of a single 800 x 600 tile.
    void DrawSingleView(const BgrImage& picture, const ZoomWindow& region, GLint filter,
                        IFragmentProgram* shader = nullptr) {
        ASSERT_TRUE(texture.CreateTexture(picture.width, picture.height, picture.bytes.data(),
                                          GL_BGR, GL_RGB8));
        zoomQuad.SetZoomQuad(region);
        view.SetViewport(0, 0, 800, 600);
        view.SetShader(shader, false);
        view.SetImage(&texture, picture.width, picture.height, filter);
        view.SetQuad(&zoomQuad);
        setup->BindFrame();
        // The region goes in twice: the quad gives the view its texture coordinates, and the
        // composer places the overview's marker by it.
        CFrameComposer::DrawFrame({&view}, texture, fullQuad, region);
    }

    // Borrowed from HeadlessGL; the fixture never deletes it.
    CGLSetup* setup = nullptr;
    CGLTexture texture;
    QuadTable fullQuad;
    QuadTable zoomQuad;
    CRenderView view;
};

TEST_F(FrameTest, ContextIsACompatibilityProfileWithTheShaderExtensions) {
    EXPECT_GE(setup->GLVersion(), 2.0);
    EXPECT_TRUE(setup->IsExtensionSupported("GL_ARB_fragment_shader"));
    EXPECT_TRUE(setup->IsExtensionSupported("GL_ARB_vertex_shader"));
    EXPECT_TRUE(setup->IsExtensionSupported("GL_ARB_shader_objects"));
    // The profile mask can only be queried from GL 3.2 on; earlier versions would raise an error.
    if (setup->GLVersion() >= 3.2) {
        GLint mask = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
        EXPECT_NE(0, mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
    }
    // Immediate mode and display lists work: a core profile would raise errors here.
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glEnd();
    glEndList();
    glDeleteLists(list, 1);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    EXPECT_NE(nullptr, setup->ResolveEntryPoint("glCreateProgramObjectARB"));
    EXPECT_NE(nullptr, setup->ResolveEntryPoint("glCompileShader"));
}

TEST_F(FrameTest, NearestFilterShowsTheExpectedTexelAtViewPixels) {
    const BgrImage picture = CoordinatePicture(16, 12);
    DrawSingleView(picture, ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f}, GL_NEAREST);
    const BgrImage frame = ReadFrame(0, 0, 800, 600);
    // Each texel covers 50 x 50 view pixels; sample each one's middle.
    for (int ty = 0; ty < 12; ++ty) {
        for (int tx = 0; tx < 16; ++tx) {
            ASSERT_EQ(At(picture, tx, ty), At(frame, 25 + 50 * tx, 25 + 50 * ty))
                << "texel " << tx << "," << ty;
        }
    }
}

TEST_F(FrameTest, ZoomedRegionMapsTexelsFromTheLowerLeftOrigin) {
    const BgrImage picture = CoordinatePicture(64, 48);
    // Texels 16..31 across and 12..23 up, 50 view pixels each.
    DrawSingleView(picture, ZoomWindow{0.25f, 0.25f, 0.25f, 0.25f}, GL_NEAREST);
    const BgrImage frame = ReadFrame(0, 0, 800, 600);
    EXPECT_EQ(At(picture, 16, 12), At(frame, 25, 25));
    EXPECT_EQ(At(picture, 31, 12), At(frame, 775, 25));
    EXPECT_EQ(At(picture, 16, 23), At(frame, 25, 575));
    // Pixel 225 is 4.5 texels from the left and 275 is 5.5 from the bottom, which lands in texel
    // 16 + 4 = 20 and 12 + 5 = 17.
    EXPECT_EQ(At(picture, 20, 17), At(frame, 225, 275));
}

TEST_F(FrameTest, OddWidthPictureShowsNoShear) {
    // 1023 texels: rows of 3069 bytes plus 3 fill bytes. A wrong row length would slide every
    // row sideways by one more texel than the row below it.
    const BgrImage picture = CoordinatePicture(1023, 9);
    // Half the width, so that texels are magnified and the nearest filter applies.
    DrawSingleView(picture, ZoomWindow{0.25f, 0.0f, 0.5f, 1.0f}, GL_NEAREST);
    const BgrImage frame = ReadFrame(0, 0, 800, 600);
    for (int ty = 0; ty < 9; ++ty) {
        const int py = static_cast<int>((ty + 0.5) * 600 / 9);
        for (int px : {3, 200, 401, 650, 796}) {
            // The pixel's centre is mapped through the region: for px 401, 0.25 + 0.5 * 401.5 /
            // 800 is about 0.5009, times 1023 is about 512.5, so texel 512. Its green is 121, so a
            // slip of a whole 256-column block would show too.
            const int tx = static_cast<int>((0.25 + 0.5 * (px + 0.5) / 800) * 1023);
            EXPECT_EQ(At(picture, tx, ty), At(frame, px, py)) << px << "," << py;
        }
    }
}

TEST_F(FrameTest, BorderIsBlueOnTheViewsEdgesAndTheMarkerRedOnTheOverview) {
    BgrImage grey(4, 4);
    // One grey everywhere makes the result independent of the linear filter, so only border and
    // marker can differ from 128.
    std::memset(grey.bytes.data(), 128, grey.bytes.size());
    // The marker maps region edges from 0..1 to -1..1: 0.5 and 0.75 become 0 and 0.5 across, 0.25
    // and 0.75 become -0.5 and 0.5 up.
    DrawSingleView(grey, ZoomWindow{0.5f, 0.25f, 0.25f, 0.5f}, GL_LINEAR);
    const BgrImage frame = ReadFrame(0, 0, 1008, 600);
    const Rgb blue{0, 0, 255};
    const Rgb red{255, 0, 0};
    const Rgb inside{128, 128, 128};
    // Rows 0 and 599 are left out because they are border throughout, which would fail the checks
    // one pixel in.
    for (int y : {1, 300, 598}) {
        EXPECT_EQ(blue, At(frame, 0, y)) << "left edge, row " << y;
        EXPECT_EQ(blue, At(frame, 799, y)) << "right edge, row " << y;
        EXPECT_EQ(inside, At(frame, 1, y));
        EXPECT_EQ(inside, At(frame, 798, y));
    }
    for (int x : {1, 400, 798}) {
        EXPECT_EQ(blue, At(frame, x, 0)) << "bottom edge, column " << x;
        EXPECT_EQ(blue, At(frame, x, 599)) << "top edge, column " << x;
        EXPECT_EQ(inside, At(frame, x, 1));
        EXPECT_EQ(inside, At(frame, x, 598));
    }
    // Nothing is drawn between the main view and the overview.
    EXPECT_EQ((Rgb{0, 0, 0}), At(frame, 802, 300));
    // The marker's corners are (0, -0.5) and (0.5, 0.5) of the overview: columns 905 to 955,
    // rows 47.5 to 122.5 of the render area.
    // The marker's sides fall exactly on pixel boundaries, where the rasteriser may pick the
    // column on either side.
    for (int column : {905, 955}) {
        EXPECT_TRUE(At(frame, column, 85) == red || At(frame, column - 1, 85) == red) << column;
    }
    EXPECT_EQ(red, At(frame, 930, 47)) << "lower edge of the marker";
    EXPECT_EQ(inside, At(frame, 930, 85)) << "inside the marker the picture shows";
    // The overview's own border.
    EXPECT_EQ(blue, At(frame, 805, 80));
    EXPECT_EQ(blue, At(frame, 1004, 80));
}

// The red pixels of the overview: how many, and their bounding box in render-area pixels.
struct MarkerPixels {
    int count = 0;
    // The box starts inverted so that the first red pixel sets all four sides. With no red pixel
    // the width comes out as -1 - 100000 + 1, which fails the minimum size asked for below.
    int left = 100000, right = -1, bottom = 100000, top = -1;
};

MarkerPixels FindMarker(const BgrImage& frame) {
    MarkerPixels marker;
    for (int y = 10; y < 160; ++y) {
        for (int x = 805; x < 1005; ++x) {
            if (At(frame, x, y) == Rgb{255, 0, 0}) {
                ++marker.count;
                marker.left = std::min(marker.left, x);
                marker.right = std::max(marker.right, x);
                marker.bottom = std::min(marker.bottom, y);
                marker.top = std::max(marker.top, y);
            }
        }
    }
    return marker;
}

TEST_F(FrameTest, OverviewLetterboxesThePictureAndItsMarkerStaysVisibleInsideTheFrame) {
    struct Case {
        const char* what;
        int width, height;
        ZoomWindow region;
        // The picture is fitted into 200 x 150 pixels from column 805, row 10. At 4:1 it is 200 x
        // 50, so rows 10 + 50 = 60 to 109; at 1:3 it is 50 x 150, so columns 805 + 75 = 880 to
        // 929.
        int pictureBottom, pictureTop;  // render-area rows the picture covers
        int pictureLeft, pictureRight;  // and columns
    };
    // In the tiny case the region is 0.005 * 200 = 1 pixel wide and 0.015 * 50 = 0.75 pixels high,
    // so the marker has to be enlarged to be seen. In the last case it is 4 * 50 = 200 columns
    // wide, the full overview, and has to be pulled inward.
    const Case cases[] = {
        // The whole 4:3 picture: the marker runs just inside the overview's frame.
        {"whole 4:3", 8, 6, ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f}, 10, 159, 805, 1004},
        // A tiny region of a 4:1 panorama, shown in the middle 50 rows.
        {"tiny on 4:1", 40, 10, ZoomWindow{0.45f, 0.45f, 0.005f, 0.015f}, 60, 109, 805, 1004},
        // A 1:3 strip at its fit, in the middle 50 columns; the region is wider than the picture.
        {"fit of 1:3", 10, 30, ZoomWindow{-1.5f, 0.0f, 4.0f, 1.0f}, 10, 159, 880, 929},
    };
    for (const Case& c : cases) {
        BgrImage picture(c.width, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                std::uint8_t* p = picture.Pixel(x, y);
                p[0] = 40, p[1] = 200, p[2] = 120;  // green, unlike the grey, red and blue
            }
        }
        ASSERT_TRUE(
            texture.CreateTexture(c.width, c.height, picture.bytes.data(), GL_BGR, GL_RGB8));
        zoomQuad.SetZoomQuad(c.region);
        view.SetViewport(0, 0, 800, 600);
        view.SetShader(nullptr, false);
        view.SetImage(&texture, c.width, c.height, GL_NEAREST);
        view.SetQuad(&zoomQuad);
        setup->BindFrame();
        // The picture's size lets the composer keep its aspect in the overview.
        FrameGeometry geometry;
        geometry.pictureWidth = c.width;
        geometry.pictureHeight = c.height;
        CFrameComposer::DrawFrame({&view}, texture, fullQuad, c.region, geometry);
        const BgrImage frame = ReadFrame(0, 0, 1008, 600);

        const Rgb grey{64, 64, 64};
        const Rgb green{120, 200, 40};
        const MarkerPixels marker = FindMarker(frame);
        // Inside the frame: never on the outermost pixels, which stay blue.
        EXPECT_GE(marker.left, 806) << c.what;
        EXPECT_LE(marker.right, 1003) << c.what;
        EXPECT_GE(marker.bottom, 11) << c.what;
        EXPECT_LE(marker.top, 158) << c.what;
        EXPECT_GE(marker.right - marker.left + 1, 5) << c.what;
        EXPECT_GE(marker.top - marker.bottom + 1, 5) << c.what;
        EXPECT_EQ((Rgb{0, 0, 255}), At(frame, 805, 80)) << c.what;
        EXPECT_EQ((Rgb{0, 0, 255}), At(frame, 1004, 80)) << c.what;
        // The picture keeps its aspect; around it the overview is grey.
        const int midX = (c.pictureLeft + c.pictureRight) / 2;
        const int midY = (c.pictureBottom + c.pictureTop) / 2;
        // Pixels within the marker's box may be marker lines or picture, so there anything but
        // grey is accepted; outside it the exact green is required. Without marker pixels the
        // green rule applies everywhere.
        const auto shows = [&](int x, int y) {
            return marker.count > 0 && x >= marker.left && x <= marker.right &&
                           y >= marker.bottom && y <= marker.top
                       ? At(frame, x, y) != grey
                       : At(frame, x, y) == green;
        };
        // Two pixels in from the picture's sides, clear of the overview's blue border when the
        // picture reaches it.
        EXPECT_TRUE(shows(c.pictureLeft + 2, midY)) << c.what;
        EXPECT_TRUE(shows(c.pictureRight - 2, midY)) << c.what;
        // The column 20 right of the middle still lies on the narrowest picture: (880 + 929) / 2 =
        // 904, and 924 is below 929.
        EXPECT_TRUE(shows(midX + 20, c.pictureBottom + 2)) << c.what;
        EXPECT_TRUE(shows(midX + 20, c.pictureTop - 2)) << c.what;
        // Grey bars exist only where the picture leaves room: rows 59 and 110 in the 4:1 case,
        // columns 879 and 930 in the 1:3 case.
        if (c.pictureBottom > 10) {
            EXPECT_EQ(grey, At(frame, 900, c.pictureBottom - 1)) << c.what;
            EXPECT_EQ(grey, At(frame, 900, c.pictureTop + 1)) << c.what;
        }
        if (c.pictureLeft > 805) {
            EXPECT_EQ(grey, At(frame, c.pictureLeft - 1, 30)) << c.what;
            EXPECT_EQ(grey, At(frame, c.pictureRight + 1, 30)) << c.what;
        }
    }
}

// LinkProgram and DisableShader report success, so only IsUsable and the failing setters tell the
// view that something is wrong.
class BrokenProgram : public IFragmentProgram {
public:
    bool LinkProgram() override { return true; }
    bool SetTexture(const char*, GLuint) override { return false; }
    bool SetParam(const char*, float) override { return false; }
    bool DisableShader() override { return true; }
    bool IsUsable() const override { return false; }
    QString FailureText() const override { return QStringLiteral("0:1(1): error: broken"); }
};

TEST_F(FrameTest, TileWithABrokenProgramSaysSoInsteadOfShowingThePicture) {
    CGLFont font;
    ASSERT_TRUE(font.CreateFontLists());
    view.SetNoticeFont(&font);
    BgrImage green(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            green.Pixel(x, y)[1] = 200;
        }
    }
    BrokenProgram broken;
    DrawSingleView(green, ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f}, GL_NEAREST, &broken);
    const BgrImage frame = ReadFrame(0, 0, 800, 600);
    int pictureLike = 0;
    int white = 0;
    // Starts at 2 and stops before the far edge to leave out the blue border; every second pixel
    // in both directions is enough for the counts.
    for (int y = 2; y < 598; y += 2) {
        for (int x = 2; x < 798; x += 2) {
            const Rgb c = At(frame, x, y);
            // Green 200 can only come from the picture: the notice is white text on dark red,
            // whose green values are 255 and 0.
            pictureLike += c.g == 200 ? 1 : 0;
            white += c == Rgb{255, 255, 255} ? 1 : 0;
        }
    }
    EXPECT_EQ(0, pictureLike) << "a broken program must not pass for fixed-function texturing";
    EXPECT_GT(white, 50) << "the notice text is missing";
    EXPECT_EQ((Rgb{89, 0, 0}), At(frame, 10, 10));
    font.DeleteFontLists();
}

TEST(TextureTest, CreateDeleteAndEdgeCases) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    CGLTexture texture;
    const std::uint8_t pixels[12] = {};
    // A pending error from earlier drawing does not count against the upload.
    glBindTexture(GL_TEXTURE_2D, 0);
    // An unknown parameter name raises GL_INVALID_ENUM, which stays pending until glGetError is
    // called.
    glTexParameteri(GL_TEXTURE_2D, 0xFFFF, 0);
    EXPECT_TRUE(texture.CreateTexture(2, 2, pixels, GL_BGR, GL_RGB8));
    const GLuint first = texture.Name();
    EXPECT_NE(0u, first);
    // Changes the first texture's filter, so the linear value read later shows that the second
    // upload did not inherit it.
    texture.SetParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    EXPECT_TRUE(texture.CreateTexture(2, 2, pixels, GL_BGR, GL_RGB8));
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(GL_LINEAR, value) << "a new texture starts with linear magnification";
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, value);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, value);
    // The driver may hand the freed name out again; glIsTexture would then be true for the new
    // texture, so the check applies only if the names differ.
    if (texture.Name() != first) {
        EXPECT_FALSE(glIsTexture(first)) << "the first texture was not deleted";
    }
    // A failed CreateTexture leaves no texture behind, not even the previous one; ReplaceImage,
    // tested below, keeps it.
    EXPECT_FALSE(texture.CreateTexture(2, 2, nullptr, GL_BGR, GL_RGB8));
    EXPECT_EQ(0u, texture.Name());
    texture.DeleteTexture();
    EXPECT_EQ(0u, texture.Name());
}

TEST(TextureTest, CanHoldRefusesWhatTheDriverCannotTake) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    const GLint maxSize = CGLTexture::MaxTextureSize();
    ASSERT_GT(maxSize, 1024);
    EXPECT_TRUE(CGLTexture::CanHold(1024, 768, GL_RGB8));
    EXPECT_TRUE(CGLTexture::CanHold(1, maxSize, GL_RGB8));
    EXPECT_FALSE(CGLTexture::CanHold(maxSize + 1, 1, GL_RGB8));
    EXPECT_FALSE(CGLTexture::CanHold(1638433, 3, GL_RGB8));
    EXPECT_FALSE(CGLTexture::CanHold(0, 10, GL_RGB8));
    EXPECT_FALSE(CGLTexture::CanHold(10, -1, GL_RGB8));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST(TextureTest, ReplaceImageKeepsTheOldPictureWhenTheNewOneIsRefused) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    CGLTexture texture;
    const std::uint8_t red[4] = {0, 0, 255, 0};  // one BGR pixel and its fill byte
    ASSERT_TRUE(texture.ReplaceImage(1, 1, red, GL_BGR, GL_RGB8));
    const GLuint first = texture.Name();
    const std::uint8_t green[4] = {0, 255, 0, 0};
    // Wider than even tiles may be: refused before a pixel is read.
    EXPECT_FALSE(
        texture.ReplaceImage(CGLTexture::kLargestPictureSide + 1, 1, green, GL_BGR, GL_RGB8));
    EXPECT_FALSE(texture.ReplaceImage(1, 1, nullptr, GL_BGR, GL_RGB8));
    EXPECT_EQ(first, texture.Name());
    // One pixel is read back as blue, green, red, so index 2 is red and index 1 green.
    std::uint8_t shown[4] = {};
    texture.BindTexture();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, shown);
    EXPECT_EQ(255, shown[2]) << "the old picture is gone";
    ASSERT_TRUE(texture.ReplaceImage(1, 1, green, GL_BGR, GL_RGB8));
    // The old name may be reused for the new texture, so a live first name is wrong only when it
    // differs from the current one.
    EXPECT_FALSE(glIsTexture(first) && first != texture.Name()) << "the old texture was kept alive";
    texture.BindTexture();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, shown);
    EXPECT_EQ(255, shown[1]);
}

TEST(FontTest, ListsExistWhileCreatedAndLabelsDrawWhiteGlyphs) {
    CGLSetup* setup = HeadlessGL::Setup();
    ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
    CGLFont font;
    ASSERT_TRUE(font.CreateFontLists());
    for (GLuint list : {1000u, 1065u, 1511u}) {
        EXPECT_TRUE(glIsList(list)) << list;
    }
    setup->BindFrame();
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, 266, 200);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Texturing left on by an earlier test would tint the glyphs, and exact white is counted
    // below.
    glDisable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    {
        CGLText doomed(&font);
        doomed.SetText(u"GONE");
    }  // destroying a label leaves the lists alone
    CGLText label(&font);
    label.SetText(u"first");
    label.SetText(u"GLSL BI-CUBIC CATMULL");
    label.Draw();
    const BgrImage tile = ReadFrame(0, 0, 266, 200);
    int white = 0;
    int leftOfStart = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 266; ++x) {
            if (At(tile, x, y) == Rgb{255, 255, 255}) {
                ++white;
                // A quarter of 266 is 66.5, so columns 0 to 65 must stay free of glyphs.
                leftOfStart += x < 66 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_EQ(0, leftOfStart) << "labels start a quarter of the tile from its left edge";
    for (int y = 20; y < 200; ++y) {
        for (int x = 0; x < 266; ++x) {
            ASSERT_NE((Rgb{255, 255, 255}), At(tile, x, y)) << "glyph above the label line";
        }
    }
    font.DeleteFontLists();
    for (GLuint list : {1000u, 1065u, 1511u}) {
        EXPECT_FALSE(glIsList(list)) << list;
    }
}

}  // namespace
