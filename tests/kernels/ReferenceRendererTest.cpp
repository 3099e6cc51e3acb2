#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CReferenceRenderer.h"
#include "ImageBuffer.h"
#include "KernelWeights.h"
#include "ZoomWindow.h"

using namespace kernels;

namespace {

constexpr int kAllMethods[] = {kNearest,     kLinear,         kBiLinear,         kBiCubicTriangular,
                               kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom};

// Bottom-up BGR rows of RowSize(width) bytes, filled by a function of (x, y) giving (r, g, b).
template <typename Fill>
std::vector<std::uint8_t> MakePicture(int width, int height, Fill fill) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(RowSize(width) * height), 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> rgb = fill(x, y);
            std::uint8_t* p = &bytes[static_cast<std::size_t>(RowSize(width) * y + 3 * x)];
            p[0] = static_cast<std::uint8_t>(rgb[2]);
            p[1] = static_cast<std::uint8_t>(rgb[1]);
            p[2] = static_cast<std::uint8_t>(rgb[0]);
        }
    }
    return bytes;
}

const ZoomWindow kWholePicture{0.0f, 0.0f, 1.0f, 1.0f};

TEST(ReferenceRenderer, ConstantPictureIsReproducedExactlyByEveryMethod) {
    const auto picture = MakePicture(5, 3, [](int, int) {
        return std::array<int, 3>{10, 200, 77};
    });
    const CReferenceRenderer renderer(5, 3, picture.data());
    const ZoomWindow region{0.1f, 0.05f, 0.9f, 0.9f};
    for (const int method : kAllMethods) {
        const auto view = renderer.RenderBgr(method, region, 37, 23);
        ASSERT_EQ(static_cast<std::size_t>(RowSize(37) * 23), view.size());
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < 37; ++x) {
                const std::uint8_t* p = &view[static_cast<std::size_t>(RowSize(37) * y + 3 * x)];
                ASSERT_EQ(77, p[0]) << "method " << method << " at " << x << "," << y;
                ASSERT_EQ(200, p[1]) << "method " << method << " at " << x << "," << y;
                ASSERT_EQ(10, p[2]) << "method " << method << " at " << x << "," << y;
            }
        }
        // RowSize(37) = 112: one padding byte per row, left 0.
        EXPECT_EQ(0, view[111]) << "method " << method;
    }
}

TEST(ReferenceRenderer, ViewOfOneTexelPerPixelReturnsThePictureForInterpolatingMethods) {
    // With one fragment per texel centre every interpolating method must give the texel back;
    // the three smoothing kernels blur by their own weights instead.
    const auto picture = MakePicture(8, 6, [](int x, int y) {
        return std::array<int, 3>{(x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256,
                                  (x * y * 13) % 256};
    });
    const CReferenceRenderer renderer(8, 6, picture.data());
    for (const int method : {kNearest, kLinear, kBiLinear, kBiCubicCatmullRom}) {
        const auto view = renderer.RenderBgr(method, kWholePicture, 8, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const std::size_t at = static_cast<std::size_t>(RowSize(8) * y + 3 * x + c);
                    ASSERT_EQ(picture[at], view[at])
                        << "method " << method << " at " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// One white texel at (3, 2) of a black 7 x 5 picture: the view shows the kernel itself.
class SingleTexelTest : public ::testing::Test {
protected:
    SingleTexelTest()
        : picture(MakePicture(7, 5,
                              [](int x, int y) {
                                  const int v = (x == 3 && y == 2) ? 255 : 0;
                                  return std::array<int, 3>{v, v, v};
                              })),
          renderer(7, 5, picture.data()) {}

    // The value at texel-space position (u, v), measured from texel corners.
    float At(int method, double u, double v) const {
        return renderer.Shade(method, static_cast<float>(u / 7.0), static_cast<float>(v / 5.0))[0];
    }

    std::vector<std::uint8_t> picture;
    CReferenceRenderer renderer;
};

TEST_F(SingleTexelTest, PeakSitsAtTheTexelCentreForEveryMethod) {
    // The texel's value belongs to its centre (3.5, 2.5) for the filters and the shaders alike.
    const float peaks[] = {1.0f,        1.0f, 1.0f, 0.25f, 0.75f * 0.75f / (1.3125f * 1.3125f),
                           4.0f / 9.0f, 1.0f};
    for (const int method : kAllMethods) {
        EXPECT_NEAR(peaks[method], At(method, 3.5, 2.5), 1e-6f) << "method " << method;
        // Symmetric about the centre: a shift of half a texel would break this.
        for (const double d : {0.25, 0.5, 0.8, 1.3}) {
            if (method == kNearest && d == 0.5) {
                continue;  // Texel borders: nearest belongs to one side.
            }
            EXPECT_NEAR(At(method, 3.5 - d, 2.5), At(method, 3.5 + d, 2.5), 1e-6f)
                << "method " << method << " d=" << d;
            EXPECT_NEAR(At(method, 3.5, 2.5 - d), At(method, 3.5, 2.5 + d), 1e-6f)
                << "method " << method << " d=" << d;
        }
    }
}

TEST_F(SingleTexelTest, ProfileThroughTheCentreIsTheKernel) {
    // Along the row through the texel centre (b = 0), the value at distance d is
    // k(d) k(0) / (sum of the column weights x sum of the row weights).
    for (const int method :
         {kBiCubicTriangular, kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom}) {
        const float k0 = ShaderKernelWeight(method, 0.0f);
        for (const double d : {0.0, 0.25, 0.5, 1.0, 1.5, 1.75}) {
            const float a = static_cast<float>(d - std::floor(d));
            float columnSum = 0.0f;
            float rowSum = 0.0f;
            for (int m = -1; m <= 2; ++m) {
                columnSum += ShaderKernelWeight(method, static_cast<float>(m) - a);
                rowSum += ShaderKernelWeight(method, static_cast<float>(m));
            }
            const float expected =
                ShaderKernelWeight(method, static_cast<float>(d)) * k0 / (columnSum * rowSum);
            EXPECT_NEAR(expected, At(method, 3.5 + d, 2.5), 1e-6f)
                << "method " << method << " d=" << d;
        }
    }
    // The bilinear shader and the linear filter fall off as the tent 1 - d.
    for (const int method : {kLinear, kBiLinear}) {
        EXPECT_NEAR(0.75f, At(method, 3.75, 2.5), 1e-6f) << "method " << method;
        EXPECT_NEAR(0.0f, At(method, 4.5, 2.5), 1e-6f) << "method " << method;
    }
}

TEST(ReferenceRenderer, BiLinearShaderLinesUpWithTheLinearFilter) {
    const auto picture = MakePicture(13, 11, [](int x, int y) {
        return std::array<int, 3>{(x * 97 + y * 31) % 256, (x * 13 + y * 7) % 256,
                                  ((x ^ y) * 40) % 256};
    });
    const CReferenceRenderer renderer(13, 11, picture.data());
    const ZoomWindow region{0.03f, 0.11f, 0.71f, 0.71f};
    const auto shader = renderer.RenderRgb(kBiLinear, region, 120, 90);
    const auto filter = renderer.RenderRgb(kLinear, region, 120, 90);
    ASSERT_EQ(shader.size(), filter.size());
    for (std::size_t i = 0; i < shader.size(); ++i) {
        ASSERT_NEAR(filter[i], shader[i], 1e-5f) << "value " << i;
    }
}

TEST(ReferenceRenderer, EdgesRepeatTheLastColumnAndRow) {
    // Fetches beyond the picture read the nearest edge texel: the picture behaves as if its edge
    // columns and rows were repeated outwards. Compare with a picture padded by two copies.
    const auto colourAt = [](int x, int y) {
        return std::array<int, 3>{x == 3 ? 250 : 10 + 20 * x, y == 2 ? 240 : 20 + 50 * y,
                                  x == 0 ? 230 : 30 + 10 * (x + y)};
    };
    const auto picture = MakePicture(4, 3, colourAt);
    const auto padded = MakePicture(8, 7, [&](int x, int y) {
        return colourAt(std::clamp(x - 2, 0, 3), std::clamp(y - 2, 0, 2));
    });
    const CReferenceRenderer renderer(4, 3, picture.data());
    const CReferenceRenderer paddedRenderer(8, 7, padded.data());
    for (const int method : kAllMethods) {
        for (const double u : {0.05, 0.3, 0.5, 1.7, 3.2, 3.5, 3.7, 3.99}) {
            for (const double v : {0.02, 0.5, 1.5, 2.5, 2.93}) {
                const auto colour =
                    renderer.Shade(method, static_cast<float>(u / 4), static_cast<float>(v / 3));
                const auto expected = paddedRenderer.Shade(method, static_cast<float>((u + 2) / 8),
                                                           static_cast<float>((v + 2) / 7));
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(expected[c], colour[c], 2e-5f)
                        << "method " << method << " u=" << u << " v=" << v << " channel " << c;
                }
            }
        }
    }
    // Past the last column's centre the bilinear shader and the linear filter see only that
    // column: the value does not change with a.
    for (const int method : {kLinear, kBiLinear}) {
        for (const double u : {3.5, 3.6, 3.8, 3.999}) {
            EXPECT_NEAR(250.0f / 255, renderer.Shade(method, static_cast<float>(u / 4), 0.5f)[0],
                        1e-6f)
                << "method " << method << " u=" << u;
        }
    }
}

TEST(ReferenceRenderer, NearestPicksTheTexelThatHoldsTheCoordinate) {
    const auto picture = MakePicture(4, 2, [](int x, int y) {
        return std::array<int, 3>{x * 60, y * 90, 0};
    });
    const CReferenceRenderer renderer(4, 2, picture.data());
    EXPECT_NEAR(0.0f, renderer.Shade(kNearest, 0.2499f, 0.1f)[0], 1e-6f);
    EXPECT_NEAR(60.0f / 255, renderer.Shade(kNearest, 0.2501f, 0.1f)[0], 1e-6f);
    EXPECT_NEAR(180.0f / 255, renderer.Shade(kNearest, 1.0f, 0.1f)[0], 1e-6f);
    EXPECT_NEAR(90.0f / 255, renderer.Shade(kNearest, 0.1f, 0.5f)[1], 1e-6f);
    EXPECT_NEAR(0.0f, renderer.Shade(kNearest, 0.1f, 0.4999f)[1], 1e-6f);
}

TEST(ReferenceRenderer, CatmullRomOvershootIsUnclampedUntilStored) {
    // Columns nX - 1 .. nX + 2 hold 0, 1, 1, 1 and 1, 0, 0, 0; a = 0.5 halfway between nX and nX
    // + 1.
    const auto rising = MakePicture(6, 1, [](int x, int) {
        const int v = x >= 2 ? 255 : 0;
        return std::array<int, 3>{v, v, v};
    });
    const auto falling = MakePicture(6, 1, [](int x, int) {
        const int v = x <= 1 ? 255 : 0;
        return std::array<int, 3>{v, v, v};
    });
    // nX = 2 with a = 0.5: u = 2.5, s = (u + 0.5) / 6.
    const float s = 3.0f / 6.0f;
    EXPECT_NEAR(1.0625f,
                CReferenceRenderer(6, 1, rising.data()).Shade(kBiCubicCatmullRom, s, 0.5f)[0],
                1e-6f);
    EXPECT_NEAR(-0.0625f,
                CReferenceRenderer(6, 1, falling.data()).Shade(kBiCubicCatmullRom, s, 0.5f)[0],
                1e-6f);
    EXPECT_EQ(255, CReferenceRenderer::ToUnorm8(1.0625f));
    EXPECT_EQ(0, CReferenceRenderer::ToUnorm8(-0.0625f));
}

TEST(ReferenceRenderer, StoresChannelsAsAnEightBitBufferDoes) {
    EXPECT_EQ(0, CReferenceRenderer::ToUnorm8(0.0f));
    EXPECT_EQ(255, CReferenceRenderer::ToUnorm8(1.0f));
    EXPECT_EQ(128, CReferenceRenderer::ToUnorm8(0.5f));
    EXPECT_EQ(51, CReferenceRenderer::ToUnorm8(0.2f));
    EXPECT_EQ(1, CReferenceRenderer::ToUnorm8(0.5f / 255 + 1e-6f));
    EXPECT_EQ(0, CReferenceRenderer::ToUnorm8(0.5f / 255 - 1e-6f));
    EXPECT_EQ(0, CReferenceRenderer::ToUnorm8(std::nanf("")));
}

TEST(ReferenceRenderer, FragmentsSitAtPixelCentresOfTheZoomQuad) {
    const ZoomWindow region{0.25f, 0.5f, 0.125f, 0.125f};
    EXPECT_FLOAT_EQ(0.25f + 0.125f * 0.5f / 800, CReferenceRenderer::FragmentS(region, 0, 800));
    EXPECT_FLOAT_EQ(0.375f - 0.125f * 0.5f / 800, CReferenceRenderer::FragmentS(region, 799, 800));
    EXPECT_FLOAT_EQ(0.5f + 0.125f * 0.5f / 200, CReferenceRenderer::FragmentT(region, 0, 200));
    EXPECT_FLOAT_EQ(0.625f - 0.125f * 0.5f / 200, CReferenceRenderer::FragmentT(region, 199, 200));
}

TEST(ReferenceRenderer, ViewRowsAreBottomUp) {
    // A picture whose bottom row is red and the rest blue: the view's first rows are red.
    const auto picture = MakePicture(2, 2, [](int, int y) {
        return y == 0 ? std::array<int, 3>{255, 0, 0} : std::array<int, 3>{0, 0, 255};
    });
    const CReferenceRenderer renderer(2, 2, picture.data());
    const auto view = renderer.RenderBgr(kNearest, kWholePicture, 266, 4);
    EXPECT_EQ(static_cast<std::size_t>(800 * 4), view.size());
    EXPECT_EQ(255, view[2]);
    EXPECT_EQ(0, view[0]);
    EXPECT_EQ(255, view[800 * 3 + 0]);
    EXPECT_EQ(0, view[800 * 3 + 2]);
}

TEST(ReferenceRenderer, MinifiedViewsUseTheLinearMinificationFilter) {
    const auto picture = MakePicture(16, 16, [](int x, int) {
        const int v = x % 2 == 0 ? 255 : 0;
        return std::array<int, 3>{v, v, v};
    });
    const CReferenceRenderer renderer(16, 16, picture.data());
    EXPECT_TRUE(renderer.IsMinified(kWholePicture, 8, 8));
    EXPECT_FALSE(renderer.IsMinified(kWholePicture, 16, 16));
    EXPECT_FALSE(renderer.IsMinified(ZoomWindow{0.0f, 0.0f, 0.5f, 0.5f}, 8, 8));
    // Each fragment of an 8-pixel view of 16 columns lies between a white and a black column.
    const auto view = renderer.RenderRgb(kNearest, kWholePicture, 8, 8);
    for (int x = 0; x < 8; ++x) {
        EXPECT_NEAR(0.5f, view[3 * x], 1e-6f) << x;
    }
}

}  // namespace
