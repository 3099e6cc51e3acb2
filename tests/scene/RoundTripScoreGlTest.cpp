#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "CGLExtension.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CRoundTripScore.h"
#include "HeadlessGL.h"
#include "ImageBuffer.h"
#include "InterpolationType.h"
#include "RoundTrip.h"

namespace {

using RoundTrip::Picture;
using Status = CRoundTripScore::Outcome::Status;

// The tolerance, per method, that the GPU's score keeps from the CPU reference's round trip, in
// dB. The shaders repeat the reference's arithmetic. The fixed-function linear filter is the
// driver's: Mesa's weighs in 8-bit fixed point and rounds between its two passes, which moves
// many pixels of a smooth picture by a level (0.2 dB at 44 dB, where the mean squared error is
// only about 2.5).
constexpr double kToleranceDb[InterpolationType::kCount] = {0.05, 0.3,  0.05, 0.05,
                                                            0.05, 0.05, 0.05};

template <typename Fill>
Picture Make(int width, int height, Fill fill) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> rgb = fill(x, y);
            std::uint8_t* pixel = picture.Row(y) + 3 * x;
            pixel[0] = static_cast<std::uint8_t>(rgb[2]);
            pixel[1] = static_cast<std::uint8_t>(rgb[1]);
            pixel[2] = static_cast<std::uint8_t>(rgb[0]);
        }
    }
    return picture;
}

// Every texel unrelated to its neighbours: the methods disagree most here.
Picture Noise(int width, int height) {
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 24);
    };
    return Make(width, height, [&](int, int) {
        return std::array<int, 3>{next(), next(), next()};
    });
}

// Gentle waves of a few dozen pixels: what interpolation is for.
Picture Smooth(int width, int height) {
    return Make(width, height, [](int x, int y) {
        const auto wave = [](double value) {
            return static_cast<int>(std::lround(128 + 100 * value));
        };
        return std::array<int, 3>{wave(std::sin(x / 7.0) * std::cos(y / 9.0)),
                                  wave(std::sin((x + 2.0 * y) / 11.0)),
                                  wave(std::cos(x / 13.0 - y / 6.0))};
    });
}

std::string MethodName(int method) {
    return InterpolationType::Info(method).commandName;
}

class RoundTripScoreGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        setup = HeadlessGL::Setup();
        ASSERT_NE(nullptr, setup) << HeadlessGL::Failure();
        std::wstring missing;
        ASSERT_TRUE(CGLExtension::GetInstance().LoadEntryPoints(
            [this](const char* name) { return setup->ResolveEntryPoint(name); }, missing));
    }

    CRoundTripScore Score(int bandWidth = CRoundTripScore::kDefaultBandWidth,
                          int bandHeight = CRoundTripScore::kDefaultBandHeight) {
        return CRoundTripScore([this](const char* name) { return setup->ResolveEntryPoint(name); },
                               bandWidth, bandHeight);
    }

    CGLSetup* setup = nullptr;
};

// A picture that is not a multiple of any factor, in bands of 40 x 30 pixels: nine to twelve
// bands a method, with partial bands on the right and at the top.
TEST_F(RoundTripScoreGlTest, EveryMethodScoresAsTheReferenceRoundTripInBands) {
    const std::vector<int> factors = {2, 3, 4};
    for (const Picture& picture : {Noise(101, 77), Smooth(101, 77)}) {
        std::int64_t lastDone = 0;
        std::int64_t lastTotal = 0;
        const CRoundTripScore::Outcome outcome =
            Score(40, 30).Run(picture, factors, [&](std::int64_t done, std::int64_t total) {
                EXPECT_EQ(lastDone + 1, done);
                lastDone = done;
                lastTotal = total;
            });
        ASSERT_EQ(Status::Done, outcome.status) << outcome.failure;
        ASSERT_EQ(factors.size(), outcome.scores.size());
        // 100 x 76, 99 x 75 and 100 x 76 pixels: 3 x 3, 3 x 3 and 3 x 3 bands of each method.
        EXPECT_EQ(7 * (9 + 9 + 9), lastTotal);
        EXPECT_EQ(lastTotal, lastDone);
        for (const CRoundTripScore::Scores& scores : outcome.scores) {
            for (int method = 0; method < InterpolationType::kCount; ++method) {
                const double reference = RoundTrip::ReferencePsnr(picture, scores.factor, method);
                EXPECT_NEAR(reference, scores.psnr[static_cast<std::size_t>(method)],
                            kToleranceDb[method])
                    << MethodName(method) << " at k = " << scores.factor;
            }
        }
    }
}

// The family's kernels, scored by the two-pass programs in bands, against CSeparableReference's
// round trip; the cubic:1:0 of the family scores as the original B-spline, to within the same
// tolerance.
TEST_F(RoundTripScoreGlTest, FamilyKernelsScoreAsTheReferenceRoundTrip) {
    using kernels::KernelFamily;
    const std::vector<MethodChoice> methods = {
        MethodChoice(KernelFamily::Lanczos(3)),      MethodChoice(KernelFamily::Lanczos(4)),
        MethodChoice(KernelFamily::Spline36()),      MethodChoice(KernelFamily::Cubic(0.3, 0.6)),
        MethodChoice(KernelFamily::Cubic(1.0, 0.0)), 5};
    const std::vector<int> factors = {2, 3};
    for (const Picture& picture : {Noise(101, 77), Smooth(101, 77)}) {
        CRoundTripScore score = Score(40, 30);
        score.SetMethods(methods);
        const CRoundTripScore::Outcome outcome = score.Run(picture, factors);
        ASSERT_EQ(Status::Done, outcome.status) << outcome.failure;
        EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
        ASSERT_EQ(factors.size(), outcome.scores.size());
        for (const CRoundTripScore::Scores& scores : outcome.scores) {
            ASSERT_EQ(methods.size(), scores.psnr.size());
            for (std::size_t m = 0; m < methods.size(); ++m) {
                const double reference =
                    RoundTrip::ReferencePsnr(picture, scores.factor, methods[m]);
                EXPECT_NEAR(reference, scores.psnr[m], 0.05)
                    << methods[m] << " at k = " << scores.factor;
            }
            EXPECT_NEAR(scores.psnr[5], scores.psnr[4], 0.05) << "at k = " << scores.factor;
            // Sharper than the B-spline on either picture.
            EXPECT_GT(scores.psnr[0], scores.psnr[5]) << "at k = " << scores.factor;
        }
    }
}

// With the prefilter each shader method and family kernel shrinks the picture itself with its
// widened kernel, in bands (the shrunk picture spans two bands of 40 x 30 at k = 2): the scores
// are the CPU's prefiltered round trip. The two OpenGL methods shrink through the mipmaps; at
// k = 2 nearest takes the first level, the 2 x 2 box, so it scores as the box-shrunk round trip
// does (linear blends in the levels around it as the driver's level of detail says).
TEST_F(RoundTripScoreGlTest, PrefilteredMethodsShrinkThePictureThemselves) {
    const std::vector<MethodChoice> methods = {
        2, 6, MethodChoice(kernels::KernelFamily::Lanczos(3)), 0, 1};
    const std::vector<int> factors = {2, 3};
    for (const Picture& picture : {Noise(101, 77), Smooth(101, 77)}) {
        CRoundTripScore score = Score(40, 30);
        score.SetMethods(methods);
        score.SetPrefilter(true);
        const CRoundTripScore::Outcome outcome = score.Run(picture, factors);
        ASSERT_EQ(Status::Done, outcome.status) << outcome.failure;
        EXPECT_TRUE(outcome.failure.empty()) << outcome.failure;
        ASSERT_EQ(factors.size(), outcome.scores.size());
        for (const CRoundTripScore::Scores& scores : outcome.scores) {
            for (std::size_t m = 0; m < 3; ++m) {
                const double reference =
                    RoundTrip::ReferencePrefilteredPsnr(picture, scores.factor, methods[m]);
                EXPECT_NEAR(reference, scores.psnr[m], 0.05)
                    << methods[m] << " at k = " << scores.factor;
                EXPECT_NE(RoundTrip::ReferencePsnr(picture, scores.factor, methods[m]), reference)
                    << methods[m] << " at k = " << scores.factor;
            }
            for (std::size_t m = 3; m < 5; ++m) {
                EXPECT_TRUE(std::isfinite(scores.psnr[m])) << methods[m];
            }
            if (scores.factor == 2) {
                EXPECT_NEAR(RoundTrip::ReferencePsnr(picture, 2, 0), scores.psnr[3], 0.1);
            }
        }
    }
}

// On a smooth picture the sharper kernel restores more: Catmull-Rom beats both linear methods, and
// the other bicubic kernels rank by their width. The B-spline blurs most of the cubic splines; the
// bell (the quadratic B-spline stretched to half-width 2) and the triangular tent of half-width 2
// are wider still and blur more.
TEST_F(RoundTripScoreGlTest, MethodsRankAsTheirBlurOnASmoothPicture) {
    const CRoundTripScore::Outcome outcome = Score().Run(Smooth(240, 180), {2, 3, 4});
    ASSERT_EQ(Status::Done, outcome.status) << outcome.failure;
    ASSERT_EQ(3u, outcome.scores.size());
    for (const CRoundTripScore::Scores& scores : outcome.scores) {
        const auto psnr = [&scores](int method) {
            return scores.psnr[static_cast<size_t>(method)];
        };
        const std::string at = "at k = " + std::to_string(scores.factor);
        EXPECT_GT(psnr(6), psnr(1)) << at;
        EXPECT_GT(psnr(6), psnr(2)) << at;
        EXPECT_LT(psnr(5), psnr(6)) << at;
        EXPECT_LT(psnr(4), psnr(5)) << at;
        EXPECT_LT(psnr(3), psnr(4)) << at;
    }
}

TEST_F(RoundTripScoreGlTest, CancelStopsBeforeTheNextBandAndFactorsThatDoNotFitAreLeftOut) {
    std::atomic<bool> cancel{false};
    int calls = 0;
    const CRoundTripScore::Outcome cancelled = Score(16, 16).Run(
        Noise(64, 64), {2},
        [&](std::int64_t done, std::int64_t) {
            ++calls;
            if (done == 3) {
                cancel = true;
            }
        },
        &cancel);
    EXPECT_EQ(Status::Cancelled, cancelled.status);
    EXPECT_EQ(3, calls);
    EXPECT_TRUE(cancelled.scores.empty());

    // 10 x 3: factor 4 is wider than the picture is high, 17 is past the largest factor.
    const CRoundTripScore::Outcome narrow = Score().Run(Smooth(10, 3), {4, 2, 17, 3});
    ASSERT_EQ(Status::Done, narrow.status) << narrow.failure;
    ASSERT_EQ(2u, narrow.scores.size());
    EXPECT_EQ(2, narrow.scores[0].factor);
    EXPECT_EQ(3, narrow.scores[1].factor);
}

// The window's and the command line's context draws its next frame as if no score had run.
TEST_F(RoundTripScoreGlTest, TheStateOfTheContextIsPutBack) {
    CGLTexture texture;
    const Picture picture = Smooth(8, 8);
    ASSERT_TRUE(texture.CreateTexture(8, 8, picture.bytes.data(), GL_BGR, GL_RGB8));
    setup->BindFrame();
    glViewport(3, 4, 50, 60);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 2, 0, 3, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.5f, 0.25f, 0.0f);
    texture.BindTexture();
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    GLint frame = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frame);
    ASSERT_NE(0, frame);

    ASSERT_EQ(Status::Done, Score(32, 32).Run(Noise(50, 40), {2, 3}).status);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(3, viewport[0]);
    EXPECT_EQ(4, viewport[1]);
    EXPECT_EQ(50, viewport[2]);
    EXPECT_EQ(60, viewport[3]);
    GLint value = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(frame, value);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(frame, value);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<GLint>(texture.Name()), value);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glGetIntegerv(GL_PACK_ALIGNMENT, &value);
    EXPECT_EQ(2, value);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(GL_MODELVIEW, value);
    GLfloat colour[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(0.5f, colour[1]);
    GLfloat matrix[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    EXPECT_FLOAT_EQ(1.0f, matrix[0]);  // 2 / (right - left)
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    EXPECT_FLOAT_EQ(0.5f, matrix[12]);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// As the window's dialog runs it: a worker thread with a context of its own, beside this one,
// reading the same entry points. The picture comes from a texture, read back whole.
TEST_F(RoundTripScoreGlTest, AWorkerThreadOnItsOwnContextScoresATexturesPictureTheSame) {
    const Picture original = Noise(61, 47);
    CGLTexture texture;
    ASSERT_TRUE(texture.CreateTexture(original.width, original.height, original.bytes.data(),
                                      GL_BGR, GL_RGB8));
    Picture picture;
    ASSERT_TRUE(CRoundTripScore::ReadTexture(
        [this](const char* name) { return setup->ResolveEntryPoint(name); }, texture.Name(),
        original.width, original.height, picture));
    ASSERT_EQ(original.width, picture.width);
    ASSERT_EQ(original.height, picture.height);
    for (int y = 0; y < picture.height; ++y) {
        ASSERT_TRUE(std::equal(picture.Row(y), picture.Row(y) + 3 * picture.width, original.Row(y)))
            << "row " << y;
    }

    const CRoundTripScore::Outcome here = Score().Run(picture, {2, 3});
    CRoundTripScore::Outcome there;
    std::thread worker([&] { there = CRoundTripScore::ScoreOnOwnContext(picture, {2, 3}); });
    worker.join();
    ASSERT_TRUE(setup->MakeCurrent());
    ASSERT_EQ(Status::Done, here.status) << here.failure;
    ASSERT_EQ(Status::Done, there.status) << there.failure;
    ASSERT_EQ(2u, there.scores.size());
    for (std::size_t f = 0; f < 2; ++f) {
        for (int method = 0; method < InterpolationType::kCount; ++method) {
            const auto m = static_cast<std::size_t>(method);
            EXPECT_NEAR(here.scores[f].psnr[m], there.scores[f].psnr[m], 1e-9)
                << MethodName(method) << " at k = " << here.scores[f].factor;
        }
    }
}

}  // namespace
