/*
 * Holds CSeparableResampler to a brute-force sum, and CStreamingResampler to CSeparableResampler's
 * own output. Seeded random texels are filtered through a pair of SeparableAxisTable, one for the
 * columns and one for the rows, and Expected reads the same pair, so what is judged here is how
 * the weights are applied, not the weights themselves. A streamed picture goes through Start, then
 * AddBgrxRows until the rows are used up, then Complete and View. Resampler objects are reused
 * from case to case, so a run must not depend on what the one before it left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CSeparableResampler.h"
#include "CStreamingResampler.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "SeparableAxisTable.h"
#include "SrgbCurve.h"
#include "WidenedKernel.h"

// The CPU's two passes of a widened kernel against the sum they stand for, worked out texel by
// texel in double precision from the same tables: sum over the view pixel's row and column taps
// of wx wy texel, texels past the picture repeating its edge.
namespace {

// Edges are fractions of the picture's width or height and may lie outside 0 to 1. The factors
// reach WidenedKernel separately from the edges: in the region past the edges the columns span 7 *
// 20 = 140 texels for 20 view pixels, which is the 7 texels a pixel its factorX states, and they
// start at -0.2 * 97 = -19.4 texels.
struct Region {
    const char* name;
    double factorX;
    double factorY;
    float left;
    float right;
    float bottom;
    float top;
};

// Inside the picture; the whole picture; past every edge; one axis magnified (factor 1: the
// kernel itself, fewer taps than the picture is tall).
const Region kRegions[] = {
    {"2x inside", 2.0, 2.0, 0.2f, 0.2f + 2.0f * 19 / 97, 0.3f, 0.3f + 2.0f * 11 / 61},
    {"whole at 4.85 x 5.5", 97.0 / 20, 61.0 / 11, 0.0f, 1.0f, 0.0f, 1.0f},
    {"past the edges", 7.0, 7.0, -0.2f, -0.2f + 7.0f * 20 / 97, -0.3f, -0.3f + 7.0f * 11 / 61},
    {"rows only", 4.85, 1.0, 0.0f, 1.0f, 0.4f, 0.4f + 11.0f / 61},
};

// Expected reads kWidth and kHeight directly instead of taking a size, so a texel buffer given to
// it must hold 97 * 61 * 4 samples.
constexpr int kWidth = 97;
constexpr int kHeight = 61;
constexpr int kViewWidth = 20;
constexpr int kViewHeight = 11;

// Visits the full square of taps for each view pixel, with no intermediate picture between the
// axes. The result is row by row, four channels a pixel, and is not divided by the sum of the
// weights: it is what the tables say, as they stand.
template <typename Sample>
std::vector<double> Expected(const std::vector<Sample>& texels, double scale, bool linearLight,
                             const SeparableAxisTable& columns, const SeparableAxisTable& rows) {
    std::vector<double> view(static_cast<std::size_t>(columns.pixels) * rows.pixels * 4, 0.0);
    for (int r = 0; r < rows.pixels; ++r) {
        for (int x = 0; x < columns.pixels; ++x) {
            for (int ty = 0; ty < rows.groups * 4; ++ty) {
                // First may be negative and the last taps may pass the far edge; clamping the
                // index repeats the edge texel. A tap at row -3 reads row 0, one at row 63 reads
                // row 60.
                const int j = std::clamp(rows.First(r) + ty, 0, kHeight - 1);
                for (int tx = 0; tx < columns.groups * 4; ++tx) {
                    const int i = std::clamp(columns.First(x) + tx, 0, kWidth - 1);
                    // The cast comes before the multiplication so that the product of the two
                    // weights is formed in double.
                    const double w = double(rows.Weight(r, ty)) * columns.Weight(x, tx);
                    for (int c = 0; c < 4; ++c) {
                        double value =
                            texels[(static_cast<std::size_t>(j) * kWidth + i) * 4 + c] * scale;
                        // Decoding has to come before weighting, since the curve is not linear:
                        // encoded 0 and 1 in equal parts make 0.5 in linear light, while decoding
                        // their encoded mean of 0.5 gives about 0.214. The fourth channel is not a
                        // colour and is only scaled.
                        if (linearLight && c < 3) {
                            value = kernels::SrgbToLinear(value);
                        }
                        view[(static_cast<std::size_t>(r) * columns.pixels + x) * 4 + c] +=
                            w * value;
                    }
                }
            }
        }
    }
    return view;
}

// Three kernels, four regions, four depths, two code paths and three worker counts make 288 runs,
// all on one resampler.
TEST(WideKernelResampler, IsTheSumOfTheTablesTapsAtEveryRegionDepthAndWorkerCount) {
    // The fixed seed gives the same texels on each run, so a failure can be repeated.
    std::mt19937 random(29);
    std::vector<std::uint8_t> narrow(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::vector<std::uint16_t> wide(narrow.size());
    for (std::size_t i = 0; i < narrow.size(); ++i) {
        narrow[i] = static_cast<std::uint8_t>(random() % 256);
        wide[i] = static_cast<std::uint16_t>(random() % 65536);
    }
    const kernels::KernelDescription kernels[] = {
        *kernels::FindMethodKernelDescription(6),  // Catmull-Rom: negative lobes
        kernels::DescribeFamilyKernel(kernels::KernelFamily::Lanczos(3)),
        *kernels::FindMethodKernelDescription(2),  // the tent
    };
    CSeparableResampler resampler;
    for (const auto& kernel : kernels) {
        for (const Region& region : kRegions) {
            const SeparableAxisTable columns =
                SeparableAxisTable::Make(kernels::WidenedKernel(kernel, region.factorX),
                                         region.left, region.right, kViewWidth, kWidth);
            const SeparableAxisTable rows =
                SeparableAxisTable::Make(kernels::WidenedKernel(kernel, region.factorY),
                                         region.bottom, region.top, kViewHeight, kHeight);
            // The low bit picks the 16-bit samples, and 2 or more picks linear light: 3 is 16 bits
            // decoded from sRGB.
            for (const int depth : {0, 1, 2, 3}) {
                // 8 bits, 16 bits, and each decoded from sRGB (linear light).
                const bool deep = depth % 2 == 1;
                const bool linear = depth >= 2;
                // Worked out once per depth, outside the loops below, because neither the code
                // path nor the number of workers may change the sum.
                const std::vector<double> expected =
                    deep ? Expected(wide, 1.0 / 65535, linear, columns, rows)
                         : Expected(narrow, 1.0 / 255, linear, columns, rows);
                CSeparableResampler::Picture picture;
                // One of the two pointers is set and the other is null, which tells Run the sample
                // size. They point into narrow and wide, which must stay alive and unchanged
                // during the runs.
                picture.rgba8 = deep ? nullptr : narrow.data();
                picture.rgba16 = deep ? wide.data() : nullptr;
                picture.width = kWidth;
                picture.height = kHeight;
                picture.linearLight = linear;
                for (const bool vectors : {true, false}) {
                    // 16 workers are more than the view's 11 rows, so this also covers having more
                    // workers than rows to hand out.
                    for (const int workers : {1, 3, 16}) {
                        SCOPED_TRACE(kernel.caption + ", " + region.name +
                                     (deep ? ", 16 bits" : ", 8 bits") +
                                     (linear ? " in linear light" : "") +
                                     (vectors ? "" : ", plain code") + ", " +
                                     std::to_string(workers) + " workers");
                        resampler.UseVectorUnits(vectors);
                        const std::vector<float>& view =
                            resampler.Run(picture, columns, rows, workers);
                        // Stops here on a wrong size, since the loop below indexes both vectors
                        // with the same i.
                        ASSERT_EQ(expected.size(), view.size());
                        double worst = 0.0;
                        for (std::size_t i = 0; i < view.size(); ++i) {
                            worst = std::max(worst, std::abs(view[i] - expected[i]));
                        }
                        // The view is float and the reference double, so they agree within a
                        // bound, not exactly. Neighbouring floats just above 1 are about 1.2e-7
                        // apart, which makes 2e-6 some sixteen such steps.
                        EXPECT_LT(worst, 2e-6);
                    }
                }
            }
        }
    }
}

// A picture without texels or an empty table gives an empty view, not an error. The full-size run
// that follows, on the same resampler, shows that the refusals left it usable.
TEST(WideKernelResampler, NothingToFilterGivesNoView) {
    const kernels::KernelDescription& tent = *kernels::FindMethodKernelDescription(2);
    const SeparableAxisTable table =
        SeparableAxisTable::Make(kernels::WidenedKernel(tent, 2.0), 0.0f, 1.0f, 4, 8);
    CSeparableResampler resampler;
    EXPECT_TRUE(resampler.Run(CSeparableResampler::Picture{}, table, table, 2).empty());
    const std::vector<std::uint8_t> texels(8 * 8 * 4, 7);
    CSeparableResampler::Picture picture{texels.data(), nullptr, 8, 8};
    EXPECT_TRUE(resampler.Run(picture, SeparableAxisTable{}, table, 2).empty());
    // Four view pixels each way with four channels: 64 floats.
    EXPECT_EQ(4u * 4 * 4, resampler.Run(picture, table, table, 2).size());
    EXPECT_GE(CSeparableResampler::AvailableThreads(), 1);
}

}  // namespace

// The picture band by band, in the orders decoders give them (top down as a JPEG comes, bottom
// up, and bands of uneven sizes), gives Run's view to the bit, at every region, in the vector and
// the plain code; a strong shrink holds a few rows in reach, not the picture.
TEST(WideKernelResampler, BandsAsTheyArriveGiveRunsViewToTheBit) {
    std::mt19937 random(31);
    // Blue-green-red-x bands as decoders give them, and the RGBA texels a read-back gives.
    std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> rgba(bgrx.size());
    for (std::size_t i = 0; i < bgrx.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            bgrx[i + c] = static_cast<std::uint8_t>(random() % 256);
        }
        // The fourth byte is random while the reference has alpha 255, so a stream that took it
        // for alpha would miss the exact match.
        bgrx[i + 3] = static_cast<std::uint8_t>(random() % 256);
        rgba[i] = bgrx[i + 2];
        rgba[i + 1] = bgrx[i + 1];
        rgba[i + 2] = bgrx[i];
        rgba[i + 3] = 255;
    }
    const kernels::KernelDescription kernel =
        kernels::DescribeFamilyKernel(kernels::KernelFamily::Lanczos(3));
    // Band heights are used in turn, starting over when the list ends, and the last band is cut to
    // the rows left. The uneven list adds up to 53, then come 1 and 13 cut to 7, which makes 61.
    struct Order {
        const char* name;
        bool topDown;
        std::vector<int> sizes;
    };
    const Order orders[] = {{"top down in 8s", true, {8}},
                            {"bottom up in 5s", false, {5}},
                            {"top down unevenly", true, {1, 13, 2, 30, 7}}};
    CSeparableResampler whole;
    CStreamingResampler streamed;
    for (const Region& region : kRegions) {
        const SeparableAxisTable columns =
            SeparableAxisTable::Make(kernels::WidenedKernel(kernel, region.factorX), region.left,
                                     region.right, kViewWidth, kWidth);
        const SeparableAxisTable rows =
            SeparableAxisTable::Make(kernels::WidenedKernel(kernel, region.factorY), region.bottom,
                                     region.top, kViewHeight, kHeight);
        for (const bool vectors : {true, false}) {
            // Both resamplers get the same setting because the comparison below is exact, while
            // the test above lets vector and plain code differ within its bound.
            whole.UseVectorUnits(vectors);
            const std::vector<float> expected =
                whole.Run({rgba.data(), nullptr, kWidth, kHeight}, columns, rows, 2);
            for (const Order& order : orders) {
                SCOPED_TRACE(std::string(region.name) + ", " + order.name +
                             (vectors ? "" : ", plain code"));
                streamed.UseVectorUnits(vectors);
                ASSERT_TRUE(streamed.Start(kWidth, kHeight, columns, rows));
                EXPECT_FALSE(streamed.Complete());
                int done = 0;
                for (std::size_t band = 0; done < kHeight; ++band) {
                    const int size =
                        std::min(order.sizes[band % order.sizes.size()], kHeight - done);
                    // Row 0 is the picture's bottom. The first top-down band of 8 starts at 61 - 0
                    // - 8 = 53 and covers rows 53 to 60; inside a band the rows still run upwards
                    // in memory.
                    const int bottom = order.topDown ? kHeight - done - size : done;
                    ASSERT_TRUE(streamed.AddBgrxRows(
                        bottom, size, bgrx.data() + static_cast<std::size_t>(bottom) * kWidth * 4,
                        static_cast<std::size_t>(kWidth) * 4));
                    done += size;
                }
                ASSERT_TRUE(streamed.Complete());
                // Source rows are let go by the time the picture is complete, yet the view can
                // still be read.
                EXPECT_EQ(0, streamed.HeldRows());
                EXPECT_TRUE(expected == streamed.View());
            }
        }
    }
    EXPECT_FALSE(streamed.AddBgrxRows(kHeight - 1, 2, bgrx.data(), kWidth * 4))
        << "rows past the picture";
    // A tall picture shrunk 200 times, top down in bands of 16 rows: the rows held are one view
    // row's reach (two hundred rows each side for the tent) and a band, not the picture.
    const kernels::KernelDescription& tent = *kernels::FindMethodKernelDescription(2);
    constexpr int kTall = 4000;
    const std::vector<std::uint8_t> tall(static_cast<std::size_t>(4) * kTall * 4, 9);
    ASSERT_TRUE(streamed.Start(
        4, kTall, SeparableAxisTable::Make(kernels::WidenedKernel(tent, 1.0), 0.0f, 1.0f, 4, 4),
        SeparableAxisTable::Make(kernels::WidenedKernel(tent, 200.0), 0.0f, 1.0f, kTall / 200,
                                 kTall)));
    for (int bottom = kTall - 16; bottom >= 0; bottom -= 16) {
        // The first 16 is the number of rows, the second the bytes per row: 4 texels of 4 bytes.
        ASSERT_TRUE(streamed.AddBgrxRows(bottom, 16, tall.data(), 16));
    }
    ASSERT_TRUE(streamed.Complete());
    // The peak is asked for, as the current count is back at 0 by now. The bound is 416 rows out
    // of 4000.
    EXPECT_LE(streamed.MostHeldRows(), 2 * 200 + 16);
    EXPECT_NEAR(9.0f / 255, streamed.View()[0], 1e-6);
}
