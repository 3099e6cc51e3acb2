/*
 * Compares the probe, which explains one view pixel from a single block of texels fetched through
 * a callback, with reference renderers that hold the whole picture. Picture supplies seeded random
 * texels and a reader that counts its calls; the same bytes go to the reference, so both sides
 * must agree on values, taps and weights. SampleOf turns a view pixel into the picture coordinates
 * the reference is asked about. View pixels count from the top while picture rows and rendered
 * views run from the bottom, hence the flipped row indices in the lookups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "CPolarReference.h"
#include "CReferenceRenderer.h"
#include "CSeparableReference.h"
#include "CViewProbe.h"
#include "ImageBuffer.h"
#include "KernelWeights.h"
#include "MethodChoice.h"
#include "RegionGeometry.h"
#include "SrgbCurve.h"

namespace {

// A picture of irregular texels, bottom-up BGR rows, and a block reader over it that counts
// what it is asked for.
struct Picture {
    int width, height;
    // Rows are RowSize(width) bytes apart, and lookups must step by that and not by 3 * width.
    std::vector<std::uint8_t> bytes;
    int reads = 0;
    // Counted in texels, not bytes: a 4 x 4 block is 16.
    int largestBlock = 0;

    // The seed depends on the size alone, so a picture of a given size has the same texels in each
    // run.
    Picture(int w, int h) : width(w), height(h), bytes(static_cast<std::size_t>(RowSize(w) * h)) {
        std::mt19937 random(w * 131 + h);
        for (auto& byte : bytes) {
            byte = static_cast<std::uint8_t>(random());
        }
    }

    // The reader captures this and writes to the counters, so the Picture must stay in place for
    // as long as a probe holds the reader.
    CViewProbe::BlockReader Reader() {
        return [this](int column, int row, int w, int h, std::vector<CViewProbe::Rgb8>& out) {
            ++reads;
            largestBlock = std::max(largestBlock, w * h);
            // A block reaching past the picture is a test failure, not something to clamp here:
            // cutting the block to the picture is left to the probe. Returning false also keeps
            // the loops below from indexing outside bytes.
            if (column < 0 || row < 0 || column + w > width || row + h > height) {
                ADD_FAILURE() << "block past the picture";
                return false;
            }
            out.clear();
            // Texels go out row by row from the block's lowest row, columns running fastest, which
            // is the order a block reader has to keep.
            for (int j = row; j < row + h; ++j) {
                for (int i = column; i < column + w; ++i) {
                    const std::uint8_t* p =
                        &bytes[static_cast<std::size_t>(RowSize(width) * j + 3 * i)];
                    // Stored as blue, green, red; handed out as red, green, blue.
                    out.push_back({p[2], p[1], p[0]});
                }
            }
            return true;
        };
    }
};

// The fixed methods by type number; kernel families are tested separately below.
const std::vector<MethodChoice> kAllMethods = {0, 1, 2, 3, 4, 5, 6};

// From one small block the probe gives every method exactly what a renderer holding the whole
// picture gives, at random pixels of random views, edges included.
TEST(ViewProbeTest, OneSmallBlockExplainsEveryMethodAsTheWholePictureWould) {
    std::mt19937 random(7);
    // The small sizes are there for the edges: four taps across do not fit in a picture one texel
    // wide, so edge texels have to serve for several taps while the block stays inside the
    // picture.
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{5, 4}, std::pair{1, 9}}) {
        Picture picture(w, h);
        const CReferenceRenderer whole(w, h, picture.bytes.data());
        const CViewProbe probe(w, h, picture.Reader());
        const RegionGeometry geometry(w, h);
        // Corners from -0.2 and sizes up to 1.2 let a view hang over the picture's edges, so both
        // inside and outside pixels can turn up.
        std::uniform_real_distribution<float> corner(-0.2f, 0.9f);
        std::uniform_real_distribution<float> size(0.05f, 1.2f);
        for (int trial = 0; trial < 60; ++trial) {
            const ZoomWindow zoom = geometry.Shaped(corner(random), corner(random), size(random));
            const int px = static_cast<int>(random() % 800);
            const int py = static_cast<int>(random() % 600);
            const std::vector<ProbeReading> readings =
                probe.Explain(kAllMethods, zoom, 800, 600, px, py);
            ASSERT_EQ(kAllMethods.size(), readings.size());
            const CViewProbe::Sample sample = CViewProbe::SampleOf(zoom, 800, 600, px, py);
            // The reference is told whether the view shrinks the picture, while the probe gets
            // only the window and the view size and has to reach the same choice itself.
            const bool minified = whole.IsMinified(zoom, 800, 600);
            for (const ProbeReading& reading : readings) {
                EXPECT_EQ(px, reading.pixelX);
                EXPECT_EQ(py, reading.pixelY);
                EXPECT_EQ(!sample.inside, reading.outside);
                // Past the edge a reading carries the grey of the surround and no taps, so there
                // is nothing to ask the reference.
                if (reading.outside) {
                    EXPECT_TRUE(reading.explanation.taps.empty());
                    EXPECT_FLOAT_EQ(kOutsideGrey, reading.explanation.value[0]);
                    continue;
                }
                const CReferenceRenderer::Explanation expected =
                    whole.Explain(reading.method.Type(), sample.s, sample.t, minified);
                // Compared without tolerance: the probe has to do the same arithmetic in the same
                // precision as the reference, and a reordered sum could already fail here.
                EXPECT_EQ(expected.value, reading.explanation.value) << "method " << reading.method;
                ASSERT_EQ(expected.taps.size(), reading.explanation.taps.size());
                for (std::size_t k = 0; k < expected.taps.size(); ++k) {
                    EXPECT_EQ(expected.taps[k].value, reading.explanation.taps[k].value);
                    EXPECT_EQ(expected.taps[k].weight, reading.explanation.taps[k].weight);
                }
            }
        }
        // One read a point, never more than the 4 x 4 texels the bicubics weigh.
        EXPECT_EQ(60, picture.reads);
        EXPECT_LE(picture.largestBlock, 16);
    }
}

// In linear light the probe explains what the linear-light view draws: taps decoded from sRGB,
// the value the reference's view holds at that pixel (the result encoded back).
TEST(ViewProbeTest, InLinearLightTheTapsAreDecodedAndTheValueIsTheViewsPixel) {
    Picture picture(29, 17);
    CReferenceRenderer whole(29, 17, picture.bytes.data());
    // Set before any view is rendered and before a CSeparableReference is built on this renderer.
    whole.SetLinearLight(true);
    const CViewProbe probe(29, 17, picture.Reader());
    const ZoomWindow zoom = RegionGeometry(29, 17).Shaped(0.1f, 0.2f, 0.4f);
    const std::vector<MethodChoice> methods = {1, 6,
                                               MethodChoice(kernels::KernelFamily::Lanczos(3))};
    for (const MethodChoice& method : methods) {
        // A family kernel is rendered from its description through CSeparableReference, a fixed
        // method by its type number.
        const std::vector<float> view =
            method.IsFamily()
                ? CSeparableReference(whole, method.Description(), false).RenderRgb(zoom, 80, 60)
                : whole.RenderRgb(method.Type(), zoom, 80, 60);
        // Three pixels near the left, the middle and the right of the view; all must fall inside
        // the picture, as the reading is asserted not to be outside.
        for (const auto& [px, py] : {std::pair{3, 5}, std::pair{40, 30}, std::pair{77, 58}}) {
            const std::vector<ProbeReading> readings =
                probe.Explain({method}, zoom, 80, 60, px, py, false, true);
            ASSERT_EQ(1u, readings.size());
            const ProbeReading& reading = readings.front();
            ASSERT_FALSE(reading.outside);
            EXPECT_TRUE(reading.linearLight);
            // The view is stored bottom-up with three floats a pixel. For pixel (3, 5) that is row
            // 59 - 5 = 54, so the index is (54 * 80 + 3) * 3 = 12969.
            const float* pixel = &view[(static_cast<std::size_t>(59 - py) * 80 + px) * 3];
            for (int c = 0; c < 3; ++c) {
                EXPECT_FLOAT_EQ(pixel[c], reading.explanation.value[c])
                    << method.Name() << " at " << px << "," << py;
            }
            for (const CReferenceRenderer::Tap& tap : reading.explanation.taps) {
                // A tap's row counts from the top of the picture but the bytes start at the
                // bottom, so row 0 of 17 is stored row 16. Only red, the third byte, is compared.
                const std::uint8_t* bgr = &picture.bytes[static_cast<std::size_t>(
                    RowSize(29) * (16 - tap.row) + 3 * tap.column)];
                EXPECT_FLOAT_EQ(static_cast<float>(kernels::SrgbToLinear(bgr[2] / 255.0f)),
                                tap.value[0]);
            }
        }
    }
}

// Family kernels widen the one block to the widest support asked for, and their readings are
// CSeparableReference's on the whole picture: 2r x 2r taps, the weights adding up to 1.
TEST(ViewProbeTest, FamilyKernelsAreExplainedWithTheirWholeGridOfTaps) {
    using kernels::KernelFamily;
    const std::vector<MethodChoice> methods = {MethodChoice(KernelFamily::Lanczos(4)),
                                               MethodChoice(KernelFamily::Spline36()),
                                               MethodChoice(KernelFamily::Cubic(0.3, 0.6)), 6};
    // The side of the square of taps for the method at the same index, twice the kernel's radius:
    // 8 for Lanczos 4, 6 for Spline36, 4 for both cubics. Keep the order in step with methods.
    const int grids[] = {8, 6, 4, 4};
    std::mt19937 random(11);
    // The 3 x 2 picture is smaller than each of the grids. The readings must still list the full
    // grid, 64 taps for Lanczos 4, although the block can hold at most 6 texels.
    for (const auto& [w, h] : {std::pair{29, 31}, std::pair{3, 2}}) {
        Picture picture(w, h);
        const CReferenceRenderer whole(w, h, picture.bytes.data());
        const CViewProbe probe(w, h, picture.Reader());
        const RegionGeometry geometry(w, h);
        std::uniform_real_distribution<float> corner(-0.2f, 0.9f);
        std::uniform_real_distribution<float> size(0.05f, 1.2f);
        for (int trial = 0; trial < 40; ++trial) {
            const ZoomWindow zoom = geometry.Shaped(corner(random), corner(random), size(random));
            const int px = static_cast<int>(random() % 800);
            const int py = static_cast<int>(random() % 600);
            const std::vector<ProbeReading> readings =
                probe.Explain(methods, zoom, 800, 600, px, py);
            ASSERT_EQ(methods.size(), readings.size());
            const CViewProbe::Sample sample = CViewProbe::SampleOf(zoom, 800, 600, px, py);
            for (std::size_t m = 0; m < methods.size(); ++m) {
                const ProbeReading& reading = readings[m];
                EXPECT_EQ(methods[m], reading.method);
                if (reading.outside) {
                    EXPECT_EQ(0, reading.TapGrid());
                    continue;
                }
                EXPECT_EQ(grids[m], reading.TapGrid()) << methods[m];
                if (m + 1 == methods.size()) {
                    continue;  // the fixed method, checked above
                }
                const CReferenceRenderer::Explanation expected =
                    CSeparableReference(whole, methods[m].Description(), false)
                        .Explain(sample.s, sample.t);
                // A family kernel has no fixed type number, and -1 says so.
                EXPECT_EQ(-1, reading.explanation.method);
                EXPECT_EQ(expected.value, reading.explanation.value) << methods[m];
                ASSERT_EQ(expected.taps.size(), reading.explanation.taps.size());
                double total = 0.0;
                // Column and row are compared as well as value and weight, since near an edge
                // several taps can share one texel and so one value.
                for (std::size_t k = 0; k < expected.taps.size(); ++k) {
                    EXPECT_EQ(expected.taps[k].column, reading.explanation.taps[k].column);
                    EXPECT_EQ(expected.taps[k].row, reading.explanation.taps[k].row);
                    EXPECT_EQ(expected.taps[k].value, reading.explanation.taps[k].value);
                    EXPECT_EQ(expected.taps[k].weight, reading.explanation.taps[k].weight);
                    total += reading.explanation.taps[k].weight;
                }
                EXPECT_NEAR(1.0, total, 1e-12) << methods[m];
            }
        }
        // One read for each of the 40 trials however many methods are asked for, and a pixel
        // outside the picture is no exception.
        EXPECT_EQ(40, picture.reads);
        // 64 is the 8 x 8 grid of Lanczos 4, the widest kernel in the list.
        EXPECT_LE(picture.largestBlock, 64);
    }
}

// A pixel is sampled at its centre, so pixel 0 of 800 lies at 0.5 / 800 = 0.000625 and not at 0.
// The t axis points up while pixel rows count down, which puts row 0 of 600 at 1 - 0.5 / 600,
// about 0.99917.
TEST(ViewProbeTest, SamplesLieAtPixelCentresCountedFromTheTop) {
    // The whole 4 x 3 picture: 200 pixels a texel; the top-left pixel samples near texel (0, 0)
    // of the top row, which is t near 1.
    const ZoomWindow whole{0.0f, 0.0f, 1.0f, 1.0f};
    const CViewProbe::Sample topLeft = CViewProbe::SampleOf(whole, 800, 600, 0, 0);
    EXPECT_FLOAT_EQ(0.5f / 800, topLeft.s);
    EXPECT_FLOAT_EQ(1.0f - 0.5f / 600, topLeft.t);
    EXPECT_TRUE(topLeft.inside);
    // A 4:1 picture at its fit: the top rows of the view lie above the picture.
    const ZoomWindow fit = RegionGeometry(400, 100).Fit();
    // 400 texels across 800 pixels make the picture 200 rows high, so 400 of the 600 rows show
    // none of it. Row 5 is one of those, row 300 is in the middle.
    EXPECT_FALSE(CViewProbe::SampleOf(fit, 800, 600, 400, 5).inside);
    EXPECT_TRUE(CViewProbe::SampleOf(fit, 800, 600, 400, 300).inside);
}

// A picture with alpha: each method's view alpha is the method run on the texels' alpha as a
// grey picture of its own (a renderer of the whole alpha plane), clamped as a frame clamps it,
// and never decoded in linear light; past the picture's edge, and for an opaque picture, there
// is none.
TEST(ViewProbeTest, TheViewsAlphaIsTheMethodRunOnTheTexelsAlpha) {
    constexpr int kW = 23;
    constexpr int kH = 17;
    // Supplies the colours only; the alpha levels are drawn separately below.
    Picture picture(kW, kH);
    // The alpha plane as a grey picture; 0 and 255 among the levels.
    std::vector<std::uint8_t> alphaRows(static_cast<std::size_t>(RowSize(kW) * kH));
    std::mt19937 random(29);
    for (int j = 0; j < kH; ++j) {
        for (int i = 0; i < kW; ++i) {
            // A quarter of the texels get 0, a quarter 255 and the rest a random level. Hard steps
            // between 0 and 255 make the ringing kernels overshoot, which the clamp below depends
            // on to be exercised.
            const int roll = static_cast<int>(random() % 4);
            const auto alpha = static_cast<std::uint8_t>(roll == 0   ? 0
                                                         : roll == 1 ? 255
                                                                     : random() % 256);
            // The same level in all three channels, so any one channel of the rendered grey
            // picture is the filtered alpha.
            for (int c = 0; c < 3; ++c) {
                alphaRows[static_cast<std::size_t>(RowSize(kW) * j + 3 * i + c)] = alpha;
            }
        }
    }
    const CReferenceRenderer alphaPlane(kW, kH, alphaRows.data());
    CViewProbe probe(kW, kH, picture.Reader());
    // The lambda refers to picture and alphaRows, so both must outlive the probe.
    probe.SetAlphaReader(
        [&](int column, int row, int w, int h, std::vector<CViewProbe::Rgba16>& out) {
            out.clear();
            for (int j = row; j < row + h; ++j) {
                for (int i = column; i < column + w; ++i) {
                    const std::uint8_t* p =
                        &picture.bytes[static_cast<std::size_t>(RowSize(kW) * j + 3 * i)];
                    // Multiplying by 257 widens 8 bits to 16 without changing the fraction: 255
                    // becomes 65535, and 51 becomes 13107, which is 0.2 of full scale either way.
                    const auto alpha = static_cast<std::uint16_t>(
                        alphaRows[static_cast<std::size_t>(RowSize(kW) * j + 3 * i)] * 257);
                    out.push_back({static_cast<std::uint16_t>(p[2] * 257),
                                   static_cast<std::uint16_t>(p[1] * 257),
                                   static_cast<std::uint16_t>(p[0] * 257), alpha});
                }
            }
            return true;
        });
    // A key that does not parse turns into the default MethodChoice, so keys must be spelt as
    // ParseMethodKey knows them for the intended kernel to be tested.
    const auto parse = [](const char* key) {
        return ParseMethodKey(key).method.value_or(MethodChoice{});
    };
    const std::vector<MethodChoice> methods = {0,
                                               1,
                                               2,
                                               3,
                                               4,
                                               5,
                                               6,
                                               parse("lanczos3"),
                                               parse("lanczos3 antiring 1"),
                                               parse("ewa_lanczossharp")};
    // Reaching past the picture's lower-left corner, at about 4 view pixels a texel.
    const ZoomWindow zoom = RegionGeometry(kW, kH).Shaped(-0.05f, -0.05f, 0.9f);
    constexpr int kViewW = 80;
    constexpr int kViewH = 60;
    for (const MethodChoice& method : methods) {
        // Fixed methods have no family description; the empty one lets the choice below fall
        // through to its last branch.
        const kernels::KernelDescription description =
            method.IsFamily() ? method.Description() : kernels::KernelDescription{};
        // Polar is asked first because a polar kernel is a family too and would otherwise be
        // rendered as a separable one. The result is rendered once, without linear light, and
        // serves both passes below: that is what shows alpha is not decoded.
        const std::vector<float> expected =
            description.polar
                ? CPolarReference(alphaPlane, description).RenderRgb(zoom, kViewW, kViewH)
            : method.IsFamily() ? CSeparableReference(alphaPlane, description, false)
                                      .RenderRgb(zoom, kViewW, kViewH)
                                : alphaPlane.RenderRgb(method.Type(), zoom, kViewW, kViewH);
        int outside = 0;
        for (const bool linearLight : {false, true}) {
            // Every third pixel each way gives 20 rows of 27, or 540 pixels a pass.
            for (int py = 0; py < kViewH; py += 3) {
                for (int px = 0; px < kViewW; px += 3) {
                    const std::vector<ProbeReading> readings =
                        probe.Explain({method}, zoom, kViewW, kViewH, px, py, false, linearLight);
                    ASSERT_EQ(1u, readings.size());
                    const ProbeReading& reading = readings.front();
                    if (reading.outside) {
                        EXPECT_FALSE(reading.viewAlpha);
                        ++outside;
                        continue;
                    }
                    // Must be an assertion that stops the test, as the value is dereferenced
                    // below.
                    ASSERT_TRUE(reading.viewAlpha) << method.Name();
                    const float value =
                        expected[(static_cast<std::size_t>(kViewH - 1 - py) * kViewW + px) * 3];
                    // The reference may leave 0 to 1 where a kernel overshoots, the reading may
                    // not. The tolerance is far below one 8-bit level, about 0.0039.
                    EXPECT_NEAR(std::clamp(value, 0.0f, 1.0f), *reading.viewAlpha, 1e-5f)
                        << method.Name() << " at " << px << "," << py
                        << (linearLight ? " in linear light" : "");
                }
            }
        }
        // Makes sure the window really reached past the picture, so that the branch without alpha
        // was taken at least once for this method.
        EXPECT_GT(outside, 0);
    }
    // An opaque picture has no alpha to tell.
    const CViewProbe opaque(kW, kH, picture.Reader());
    // Pixel (40, 30) is near the middle of the view and inside the picture, so alpha is absent
    // here because no alpha reader was set, not because the pixel is outside.
    for (const ProbeReading& reading : opaque.Explain(methods, zoom, kViewW, kViewH, 40, 30)) {
        EXPECT_FALSE(reading.viewAlpha) << reading.method.Name();
    }
}

TEST(ViewProbeTest, AnUnreadableBlockGivesNoReading) {
    const CViewProbe probe(
        8, 8, [](int, int, int, int, std::vector<CViewProbe::Rgb8>&) { return false; });
    // A failed read gives an empty list, unlike a pixel past the edge, which still gives a reading
    // marked outside. The window shows the whole picture, so pixel (5, 5) is inside and the failed
    // read is the only cause.
    EXPECT_TRUE(
        probe.Explain(kAllMethods, ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f}, 800, 600, 5, 5).empty());
}

}  // namespace
