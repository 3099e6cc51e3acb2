#include <gtest/gtest.h>

#include <array>
#include <string>

#include "CColourOnlyDraw.h"
#include "CFrameBuffer.h"
#include "CGLExtension.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CTextureTarget.h"
#include "HeadlessGL.h"
#include "PixelFill.h"

namespace {

using Rgba = std::array<int, 4>;

// The frame's pixel (2, 2) after a clear to opaque black and a quad of (1, 0.5, 0, 0.25) drawn
// over it, inside a CColourOnlyDraw or not.
Rgba DrawnPixel(bool colourOnly) {
    glViewport(0, 0, 8, 8);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glColor4f(1.0f, 0.5f, 0.0f, 0.25f);
    if (colourOnly) {
        const CColourOnlyDraw draw;
        FillViewport();
    } else {
        FillViewport();
    }
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    std::array<GLubyte, 4> pixel{};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

GLboolean AlphaWritten() {
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    return mask[3];
}

// Colour is drawn alike; the alpha of a frame whose alpha nothing reads is left, that of any
// other target drawn, and the write mask comes back as it was.
TEST(ColourOnlyDrawTest, LeavesOnlyTheAlphaOfAFrameWhoseAlphaIsUnread) {
    CGLSetup* setup = HeadlessGL::Setup();
    ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
    const Rgba drawn{255, 128, 0, 64};
    const Rgba colourOnly{255, 128, 0, 255};

    setup->BindFrame();
    EXPECT_EQ(drawn, DrawnPixel(true)) << "alpha read: drawn as ever";

    setup->Frame()->SetAlphaRead(false);
    setup->BindFrame();
    EXPECT_EQ(colourOnly, DrawnPixel(true));
    EXPECT_EQ(GL_TRUE, AlphaWritten());
    EXPECT_EQ(drawn, DrawnPixel(false)) << "outside the scope";

    // Another target bound: its alpha is drawn.
    std::wstring missing;
    ASSERT_TRUE(CGLExtension::GetInstance().LoadEntryPoints(
        [setup](const char* name) { return setup->ResolveEntryPoint(name); }, missing));
    CTextureTarget target;
    ASSERT_TRUE(target.Create(8, 8));
    target.Bind();
    EXPECT_EQ(drawn, DrawnPixel(true)) << "texture target";
    target.Delete();

    setup->Frame()->SetAlphaRead(true);
    setup->BindFrame();
    EXPECT_EQ(drawn, DrawnPixel(true));
}

}  // namespace
