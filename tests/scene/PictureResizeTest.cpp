#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CLevelEncoder.h"
#include "CPolarReference.h"
#include "CReferenceRank.h"
#include "CReferenceRenderer.h"
#include "CSsimReference.h"
#include "ImageBuffer.h"
#include "PictureResize.h"
#include "ReferenceCompare.h"
#include "SrgbCurve.h"

// Whole pictures resized through the table's methods, against a direct evaluation in double
// precision written from the definitions alone; the levels they are rounded to; the SSIM against
// a plain window-by-window computation; the ranking of methods against a known resize.
namespace {

using kernels::ResizePhase;

// A width x height picture of noise over a smooth ramp (so that lobes overshoot somewhere and
// clamp), as the decoders lay it out: opaque BGR rows, bottom first, padded to 4 bytes.
ImageBuffer NoisePicture(int width, int height, bool wide, unsigned seed) {
    ImageBuffer picture;
    picture.width = width;
    picture.height = height;
    picture.layout = wide ? PixelLayout::Bgr16 : PixelLayout::Bgr8;
    picture.pixels.reset(new std::uint8_t[static_cast<std::size_t>(picture.ByteCount())]());
    std::mt19937 random(seed);
    const int top = wide ? 65535 : 255;
    std::uniform_int_distribution<int> level(0, top);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = picture.pixels.get() + y * picture.RowBytes();
        for (int i = 0; i < 3 * width; ++i) {
            const int value = (level(random) + top * (i / 3) / width) / 2;
            if (wide) {
                reinterpret_cast<std::uint16_t*>(row)[i] = static_cast<std::uint16_t>(value);
            } else {
                row[i] = static_cast<std::uint8_t>(value);
            }
        }
    }
    return picture;
}

int Level(const ImageBuffer& picture, int x, int y, int channel) {
    const std::uint8_t* row = picture.pixels.get() + y * picture.RowBytes();
    return PixelLayouts::IsWide(picture.layout)
               ? reinterpret_cast<const std::uint16_t*>(row)[3 * x + channel]
               : row[3 * x + channel];
}

// Where output pixel i samples, from the two conventions' definitions.
double Position(int i, int in, int out, ResizePhase phase) {
    if (phase == ResizePhase::Corner) {
        return out == 1 ? (in - 1) / 2.0 : i * (in - 1.0) / (out - 1.0);
    }
    return (i + 0.5) * in / out - 0.5;
}

// The weights of every texel along one axis for output pixel i: the nearest texel for nearest,
// else k((t - x) / f) over all texels t within the support r f, normalised, past the edges the
// edge texel.
std::vector<double> AxisWeights(const MethodChoice& method, int i, int in, int out,
                                ResizePhase phase) {
    std::vector<double> weights(static_cast<std::size_t>(in), 0.0);
    const double x = Position(i, in, out, phase);
    if (method.IsFixed() && method.Type() == 0) {
        weights[std::clamp(static_cast<int>(std::ceil(x - 0.5)), 0, in - 1)] = 1.0;
        return weights;
    }
    const kernels::KernelDescription kernel = method.Description();
    const double f = std::max(1.0, static_cast<double>(in) / out);
    double sum = 0.0;
    for (int t = static_cast<int>(std::floor(x - kernel.support * f));
         t <= static_cast<int>(std::ceil(x + kernel.support * f)); ++t) {
        const double w = kernel.weight((t - x) / f);
        weights[std::clamp(t, 0, in - 1)] += w;
        sum += w;
    }
    for (double& w : weights) {
        w /= sum;
    }
    return weights;
}

// The resize evaluated directly: rows then columns in double, in linear light where asked, then
// rounded to the picture's levels.
ImageBuffer DirectResize(const ImageBuffer& picture, const PictureResize::Settings& settings) {
    const int top = PixelLayouts::MaxValue(picture.layout);
    const auto decode = [&](int level) {
        const double v = level / static_cast<double>(top);
        return settings.linearLight ? kernels::SrgbToLinear(v) : v;
    };
    ImageBuffer out;
    out.width = settings.width;
    out.height = settings.height;
    out.layout = picture.layout;
    out.pixels.reset(new std::uint8_t[static_cast<std::size_t>(out.ByteCount())]());
    std::vector<std::vector<double>> columns;
    for (int i = 0; i < out.width; ++i) {
        columns.push_back(
            AxisWeights(settings.method, i, picture.width, out.width, settings.phase));
    }
    for (int j = 0; j < out.height; ++j) {
        const std::vector<double> rows =
            AxisWeights(settings.method, j, picture.height, out.height, settings.phase);
        for (int i = 0; i < out.width; ++i) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (int y = 0; y < picture.height; ++y) {
                    if (rows[y] == 0.0) {
                        continue;
                    }
                    for (int x = 0; x < picture.width; ++x) {
                        if (columns[i][x] != 0.0) {
                            sum += rows[y] * columns[i][x] * decode(Level(picture, x, y, c));
                        }
                    }
                }
                const double encoded = settings.linearLight ? kernels::LinearToSrgb(sum) : sum;
                const auto level =
                    static_cast<int>(std::lround(std::clamp(encoded, 0.0, 1.0) * top));
                std::uint8_t* row = out.pixels.get() + j * out.RowBytes();
                if (PixelLayouts::IsWide(out.layout)) {
                    reinterpret_cast<std::uint16_t*>(row)[3 * i + c] =
                        static_cast<std::uint16_t>(level);
                } else {
                    row[3 * i + c] = static_cast<std::uint8_t>(level);
                }
            }
        }
    }
    return out;
}

MethodChoice Method(const char* name) {
    const MethodParse parsed = ParseMethodKey(name);
    EXPECT_TRUE(parsed.method.has_value()) << name;
    return parsed.method.value_or(MethodChoice());
}

// The methods of each kind (the nearest texel, the tent, a shader cubic, family kernels with
// negative lobes, blurred and tapered), up and down on each axis and both at once, in both
// conventions and both lights, at 8 and 16 bits: within a level of the direct evaluation.
TEST(PictureResizeTest, EveryKindOfMethodIsTheDirectEvaluationWithinALevel) {
    const struct {
        const char* method;
        int width, height;
        ResizePhase phase;
        bool linear;
        bool wide;
    } cases[] = {
        {"nearest", 53, 17, ResizePhase::Centre, false, false},
        {"nearest", 11, 40, ResizePhase::Corner, false, true},
        {"linear", 60, 31, ResizePhase::Centre, true, false},
        {"bilinear", 9, 7, ResizePhase::Corner, false, false},
        {"catmull-rom", 50, 9, ResizePhase::Centre, false, true},
        {"lanczos3", 61, 45, ResizePhase::Centre, false, false},
        {"lanczos3", 12, 10, ResizePhase::Centre, true, true},
        {"mitchell blur 1.25", 47, 26, ResizePhase::Corner, true, false},
        {"lanczos4 taper 0.5", 25, 61, ResizePhase::Corner, false, false},
        {"gaussian:0.6", 8, 50, ResizePhase::Centre, false, true},
        {"spline36", 1, 1, ResizePhase::Corner, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.method << " " << c.width << "x" << c.height
                     << (c.phase == ResizePhase::Corner ? " corner" : " centre")
                     << (c.linear ? " linear" : " gamma") << (c.wide ? " 16-bit" : " 8-bit"));
        const ImageBuffer picture = NoisePicture(23, 19, c.wide, 7);
        PictureResize::Packed packed;
        ASSERT_TRUE(PictureResize::Pack(picture, packed));
        PictureResize::Settings settings;
        settings.method = Method(c.method);
        settings.width = c.width;
        settings.height = c.height;
        settings.phase = c.phase;
        settings.linearLight = c.linear;
        ImageBuffer resized;
        ASSERT_TRUE(PictureResize::Resize(packed, settings, c.wide, 3, resized));
        const ImageBuffer expected = DirectResize(picture, settings);
        ASSERT_EQ(c.wide ? PixelLayout::Bgr16 : PixelLayout::Bgr8, resized.layout);
        ASSERT_EQ(c.width, resized.width);
        ASSERT_EQ(c.height, resized.height);
        int worst = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    worst = std::max(
                        worst, std::abs(Level(resized, x, y, ch) - Level(expected, x, y, ch)));
                }
            }
        }
        // A level of the picture's depth; 16-bit sums are in single precision.
        EXPECT_LE(worst, c.wide ? 4 : 1);
    }
}

// A polar entry resizes through its disc, widened by the larger shrink on both axes, with its
// anti-ringing: the CPU polar reference at each output pixel's position.
TEST(PictureResizeTest, PolarEntriesAreThePolarReferenceWithinALevel) {
    const struct {
        const char* method;
        int width, height;
        ResizePhase phase;
    } cases[] = {
        {"ewa_lanczos", 61, 45, ResizePhase::Centre},
        {"ewa_lanczos4sharpest", 40, 33, ResizePhase::Corner},
        {"ewa_robidoux", 9, 14, ResizePhase::Centre},
        {"lanczos3 polar antiring 0.5", 12, 50, ResizePhase::Centre},
    };
    const ImageBuffer picture = NoisePicture(23, 19, false, 11);
    const CReferenceRenderer source(picture.width, picture.height, picture.pixels.get());
    PictureResize::Packed packed;
    ASSERT_TRUE(PictureResize::Pack(picture, packed));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << " " << c.width << "x" << c.height);
        PictureResize::Settings settings;
        settings.method = Method(c.method);
        ASSERT_TRUE(settings.method.Description().polar);
        settings.width = c.width;
        settings.height = c.height;
        settings.phase = c.phase;
        ImageBuffer resized;
        ASSERT_TRUE(PictureResize::Resize(packed, settings, false, 3, resized));
        const CPolarReference polar(source, settings.method.Description());
        const double factor = std::max({1.0, static_cast<double>(picture.width) / c.width,
                                        static_cast<double>(picture.height) / c.height});
        int worst = 0;
        for (int y = 0; y < c.height; ++y) {
            const double v = Position(y, picture.height, c.height, c.phase);
            for (int x = 0; x < c.width; ++x) {
                const double u = Position(x, picture.width, c.width, c.phase);
                const CPolarReference::Rgb rgb =
                    polar.Shade(static_cast<float>((u + 0.5) / picture.width),
                                static_cast<float>((v + 0.5) / picture.height), factor);
                for (int ch = 0; ch < 3; ++ch) {
                    const int expected =
                        static_cast<int>(std::lround(std::clamp(rgb[2 - ch], 0.0f, 1.0f) * 255));
                    worst = std::max(worst, std::abs(Level(resized, x, y, ch) - expected));
                }
            }
        }
        EXPECT_LE(worst, 1);
    }
}

// At its own size in the centre convention every interpolating kernel gives the picture back.
TEST(PictureResizeTest, InterpolatingKernelsGiveThePictureBackAtItsOwnSize) {
    const ImageBuffer picture = NoisePicture(31, 22, false, 3);
    PictureResize::Packed packed;
    ASSERT_TRUE(PictureResize::Pack(picture, packed));
    for (const char* name : {"nearest", "linear", "catmull-rom", "lanczos3", "spline36"}) {
        SCOPED_TRACE(name);
        for (const bool linear : {false, true}) {
            PictureResize::Settings settings;
            settings.method = Method(name);
            settings.width = picture.width;
            settings.height = picture.height;
            settings.linearLight = linear;
            ImageBuffer resized;
            ASSERT_TRUE(PictureResize::Resize(packed, settings, false, 2, resized));
            for (int y = 0; y < picture.height; ++y) {
                EXPECT_EQ(0, std::memcmp(picture.pixels.get() + y * picture.RowBytes(),
                                         resized.pixels.get() + y * resized.RowBytes(),
                                         3 * picture.width))
                    << "row " << y << (linear ? " linear" : " gamma");
            }
        }
    }
}

// Encoding back from linear light to the level is the rounding of the sRGB curve, at both
// depths, near every bound between levels and beyond the range.
TEST(PictureResizeTest, LevelsAreTheRoundedCurveAtBothDepths) {
    for (const int top : {255, 65535}) {
        SCOPED_TRACE(top);
        const CLevelEncoder linear(top, true);
        const CLevelEncoder gamma(top, false);
        std::mt19937 random(top);
        std::uniform_real_distribution<float> value(-0.1f, 1.1f);
        for (int i = 0; i < 200000; ++i) {
            const float v = value(random);
            const double encoded = kernels::LinearToSrgb(std::clamp<double>(v, 0.0, 1.0)) * top;
            const int level = linear.Colour(v);
            // Within float rounding of a bound the two may fall either side of it.
            if (std::abs(encoded - std::floor(encoded) - 0.5) > 1e-3 * (top == 255 ? 1 : 100)) {
                EXPECT_EQ(std::lround(encoded), level) << v;
            } else {
                EXPECT_LE(std::abs(std::lround(encoded) - level), 1) << v;
            }
            EXPECT_EQ(std::lround(std::clamp(v, 0.0f, 1.0f) * top), gamma.Colour(v)) << v;
        }
        EXPECT_EQ(0, linear.Colour(std::nanf("")));
        EXPECT_EQ(top, linear.Colour(2.0f));
    }
}

// The SSIM of Wang et al. window by window in double: each 11 x 11 window's Gaussian-weighted
// means, variances and covariance, the index of each, their mean per channel and the mean of
// the three channels.
double PlainSsim(const ReferenceCompare::Planes& a, const ReferenceCompare::Planes& b) {
    double g[11];
    double total = 0.0;
    for (int i = 0; i < 11; ++i) {
        g[i] = std::exp(-(i - 5) * (i - 5) / (2 * 1.5 * 1.5));
        total += g[i];
    }
    const double c1 = 0.01 * 0.01;
    const double c2 = 0.03 * 0.03;
    double channels = 0.0;
    for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        int windows = 0;
        for (int y0 = 0; y0 + 11 <= a.height; ++y0) {
            for (int x0 = 0; x0 + 11 <= a.width; ++x0) {
                double mx = 0, my = 0, xx = 0, yy = 0, xy = 0;
                for (int dy = 0; dy < 11; ++dy) {
                    for (int dx = 0; dx < 11; ++dx) {
                        const double w = g[dx] * g[dy] / (total * total);
                        const std::size_t at =
                            static_cast<std::size_t>(y0 + dy) * a.width + (x0 + dx);
                        const double p = a.rgb[c][at];
                        const double q = b.rgb[c][at];
                        mx += w * p;
                        my += w * q;
                        xx += w * p * p;
                        yy += w * q * q;
                        xy += w * p * q;
                    }
                }
                const double vx = xx - mx * mx;
                const double vy = yy - my * my;
                const double cov = xy - mx * my;
                sum += (2 * mx * my + c1) * (2 * cov + c2) /
                       ((mx * mx + my * my + c1) * (vx + vy + c2));
                ++windows;
            }
        }
        channels += sum / windows;
    }
    return channels / 3;
}

ReferenceCompare::Planes PlanesOf(const ImageBuffer& picture) {
    ReferenceCompare::Planes planes;
    EXPECT_TRUE(ReferenceCompare::PlanesOf(picture, planes));
    return planes;
}

// Against the plain computation for a blurred, a noisier and a darker copy, and 1 for the
// reference itself; the other figures in the reference's levels.
TEST(PictureResizeTest, SsimIsWangsWindowByWindowIndexAndOneForTheSamePicture) {
    const ImageBuffer picture = NoisePicture(40, 29, false, 11);
    const ReferenceCompare::Planes reference = PlanesOf(picture);
    const CSsimReference ssim(reference.rgb, reference.width, reference.height, 3);
    const ReferenceCompare::Figures same = ReferenceCompare::Compare(reference, reference, ssim, 3);
    EXPECT_DOUBLE_EQ(1.0, same.ssim);
    EXPECT_TRUE(std::isinf(same.psnr));
    EXPECT_EQ(0, same.maxDifference);

    PictureResize::Packed packed;
    ASSERT_TRUE(PictureResize::Pack(picture, packed));
    std::vector<ReferenceCompare::Planes> others;
    // Softened at the reference's size by two kernels that do not interpolate.
    for (const char* name : {"gaussian blur 2", "bspline"}) {
        PictureResize::Settings settings;
        settings.method = Method(name);
        ReferenceCompare::Planes resized;
        CSeparableResampler resampler;
        ASSERT_TRUE(
            ReferenceCompare::ResizedPlanes(packed, settings, reference, 2, resized, resampler));
        others.push_back(resized);
    }
    ReferenceCompare::Planes darker = reference;
    for (auto& plane : darker.rgb) {
        for (float& v : plane) {
            v = std::round(v * 255 * 0.8f) / 255;
        }
    }
    others.push_back(darker);
    for (const ReferenceCompare::Planes& other : others) {
        const double plain = PlainSsim(other, reference);
        EXPECT_LT(plain, 0.9999);
        EXPECT_NEAR(plain, ssim.Index(other.rgb, 3), 1e-5);
    }
    const ReferenceCompare::Figures dark = ReferenceCompare::Compare(darker, reference, ssim, 3);
    int largest = 0;
    double mean = 0.0;
    for (int c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < darker.rgb[c].size(); ++i) {
            const int d = static_cast<int>(
                std::lround(std::abs(darker.rgb[c][i] - reference.rgb[c][i]) * 255));
            largest = std::max(largest, d);
            mean += d;
        }
    }
    mean /= 3.0 * darker.rgb[0].size();
    EXPECT_EQ(largest, dark.maxDifference);
    EXPECT_NEAR(mean, dark.meanAbsolute, 1e-3);
    // A picture smaller than the window has no index.
    const ReferenceCompare::Planes tiny = PlanesOf(NoisePicture(10, 30, false, 1));
    EXPECT_TRUE(
        std::isnan(CSsimReference(tiny.rgb, tiny.width, tiny.height, 1).Index(tiny.rgb, 1)));
}

// A reference made by one method, light and phase is found to be exactly that one: every other
// case differs somewhere. Asked for the closest few, the rank gives the first rows of the whole.
TEST(PictureResizeTest, TheRankPutsTheMethodThatMadeTheReferenceFirst) {
    const ImageBuffer picture = NoisePicture(24, 18, false, 5);
    PictureResize::Packed packed;
    ASSERT_TRUE(PictureResize::Pack(picture, packed));
    const struct {
        const char* method;
        bool linear;
        ResizePhase phase;
        int width, height;
    } cases[] = {
        {"lanczos3", false, ResizePhase::Centre, 41, 29},
        {"mitchell", true, ResizePhase::Corner, 33, 23},
        {"catmull-rom", false, ResizePhase::Centre, 15, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        PictureResize::Settings settings;
        settings.method = Method(c.method);
        settings.width = c.width;
        settings.height = c.height;
        settings.linearLight = c.linear;
        settings.phase = c.phase;
        ImageBuffer made;
        ASSERT_TRUE(PictureResize::Resize(packed, settings, false, 2, made));
        const ReferenceCompare::Planes reference = PlanesOf(made);
        int reported = 0;
        CReferenceRank rank(packed, reference, 2);
        const std::vector<CReferenceRank::Row> rows = rank.Run([&](int done, int total) {
            EXPECT_EQ(++reported, done);
            EXPECT_EQ(static_cast<int>(CReferenceRank::Cases().size()), total);
            return true;
        });
        ASSERT_EQ(CReferenceRank::Cases().size(), rows.size());
        EXPECT_EQ(settings.method, rows[0].settings.method);
        EXPECT_EQ(c.linear, rows[0].settings.linearLight);
        EXPECT_EQ(c.phase, rows[0].settings.phase);
        EXPECT_TRUE(std::isinf(rows[0].figures.psnr));
        EXPECT_DOUBLE_EQ(1.0, rows[0].figures.ssim);
        EXPECT_EQ(std::string(c.method) + " light " + (c.linear ? "linear" : "gamma") + " phase " +
                      (c.phase == ResizePhase::Centre ? "centre" : "corner") +
                      " psnr inf ssim 1.00000 max 0",
                  rows[0].Line());
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_GE(rows[i - 1].figures.psnr, rows[i].figures.psnr);
        }
        if (c.phase != ResizePhase::Centre || c.linear) {
            continue;
        }
        // The closest few alone are the same rows, their SSIM worked out for them only.
        const std::vector<CReferenceRank::Row> few = rank.Run({}, 5);
        ASSERT_EQ(5u, few.size());
        for (std::size_t i = 0; i < few.size(); ++i) {
            EXPECT_EQ(rows[i].Line(), few[i].Line());
        }
    }
    // Stopped, it gives nothing.
    const ReferenceCompare::Planes reference = PlanesOf(picture);
    CReferenceRank rank(packed, reference, 1);
    int calls = 0;
    EXPECT_TRUE(rank.Run([&](int, int) { return ++calls < 3; }).empty());
    EXPECT_EQ(3, calls);
}

}  // namespace
