/*
 * Computes the structural similarity of pictures against one reference, in float, with sums
 * gathered in double. Both the constructor and Index split the window rows into ranges and run
 * them through WindowMeans, which turns per-texel products into Gaussian window means. The
 * constructor stores the reference's means once; Index then filters just the three products that
 * involve the new picture and combines them with the stored means in SsimRows. Both sides index
 * the stored means by window row and column, packed at width - 10 values per row, so the two
 * layouts must change together.
 */
#include "CSsimReference.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "PictureResize.h"

namespace {

// Texels a window spans beyond its first one, 10 for a window of 11. A row of `width` values has
// width - 10 window positions, and window row r reads picture rows r to r + 10.
constexpr int kReach = CSsimReference::kWindow - 1;

// The weights are normalised in double and rounded to float once here, so that the filter loops
// stay in float throughout.
std::array<float, CSsimReference::kWindow> FloatWeights() {
    std::array<float, CSsimReference::kWindow> weights{};
    const std::array<double, CSsimReference::kWindow> exact = CSsimReference::Weights();
    for (int i = 0; i < CSsimReference::kWindow; ++i) {
        weights[i] = static_cast<float>(exact[i]);
    }
    return weights;
}

// The window means of `Quantities` products of the picture's values, for the window rows
// [begin, end): product(row, x, values) gives them at one texel, and onRow(r, means) takes window
// row r's, `valid` each. The rows filtered along their length are kept in a ring of as many as
// a window spans, so that what is summed down the columns is still in the cache.
template <int Quantities, typename Product, typename OnRow>
inline __attribute__((always_inline)) void WindowMeans(int begin, int end, int width,
                                                       Product product, OnRow onRow) {
    // Worked out on the first call and shared by later ones; the initialisation of a function's
    // static is thread-safe, so ranges running at the same time may both arrive here.
    static const std::array<float, CSsimReference::kWindow> w = FloatWeights();
    constexpr int kRows = CSsimReference::kWindow;
    // Must be positive, since it sizes the buffers below. The callers ensure it by returning early
    // when Defined() is false.
    const int valid = width - kReach;
    std::array<std::vector<float>, Quantities> line;
    std::array<std::vector<float>, Quantities> ring;
    std::array<std::vector<float>, Quantities> means;
    for (int q = 0; q < Quantities; ++q) {
        line[q].resize(static_cast<std::size_t>(width));
        ring[q].resize(static_cast<std::size_t>(kRows) * valid);
        means[q].resize(static_cast<std::size_t>(valid));
    }
    std::array<float*, Quantities> lines;
    std::array<const float*, Quantities> rows;
    for (int q = 0; q < Quantities; ++q) {
        lines[q] = line[q].data();
        rows[q] = means[q].data();
    }
    // `row` counts picture rows while begin and end count window rows, hence the 10 further rows
    // read past `end`. A range therefore filters its last 10 rows again even if the next range
    // does so too, which keeps the ranges independent of one another.
    for (int row = begin; row < end + kReach; ++row) {
        product(row, lines);
        for (int q = 0; q < Quantities; ++q) {
            const float* from = line[q].data();
            // Row r goes into slot r % 11, over row r - 11, which no later window needs. For
            // example, row 11 replaces row 0 just when window row 1 is due, which spans rows 1 to
            // 11.
            float* to = ring[q].data() + static_cast<std::size_t>(row % kRows) * valid;
            for (int x = 0; x < valid; ++x) {
                to[x] = w[0] * from[x];
            }
            for (int k = 1; k < kRows; ++k) {
                const float weight = w[k];
                for (int x = 0; x < valid; ++x) {
                    to[x] += weight * from[x + k];
                }
            }
        }
        // The window that ends at this row starts 10 rows higher. With begin = 0, rows 0 to 9
        // merely fill the ring and row 10 yields window row 0.
        const int top = row - kReach;
        if (top < begin) {
            continue;
        }
        for (int q = 0; q < Quantities; ++q) {
            float* out = means[q].data();
            for (int k = 0; k < kRows; ++k) {
                const float weight = w[k];
                const float* from =
                    ring[q].data() + static_cast<std::size_t>((top + k) % kRows) * valid;
                // The first weight assigns and the others add, so the means left over from the
                // previous window row need no clearing.
                if (k == 0) {
                    for (int x = 0; x < valid; ++x) {
                        out[x] = weight * from[x];
                    }
                } else {
                    for (int x = 0; x < valid; ++x) {
                        out[x] += weight * from[x];
                    }
                }
            }
        }
        onRow(top, rows);
    }
}

// The sum of the index over window rows [begin, end) of one channel, x the picture's and y the
// reference's values, with the reference's window means. Built for the vector units the
// processor has, chosen when the program starts.
__attribute__((target_clones("avx2", "default"))) double SsimRows(const float* x, const float* y,
                                                                  const float* meanOfY,
                                                                  const float* meanOfYY, int width,
                                                                  int begin, int end) {
    // Runs a range for one channel with three products, x, x * x and x * y. The products of y
    // alone come from the constructor's means, so y's plane is read just for the mixed product.
    const int valid = width - kReach;
    const float c1 = static_cast<float>(CSsimReference::kK1 * CSsimReference::kK1);
    const float c2 = static_cast<float>(CSsimReference::kK2 * CSsimReference::kK2);
    std::vector<float> map(static_cast<std::size_t>(valid));
    double sum = 0.0;
    WindowMeans<3>(
        begin, end, width,
        [&](int row, const std::array<float*, 3>& lines) {
            const std::size_t at = static_cast<std::size_t>(row) * width;
            const float* a = x + at;
            const float* b = y + at;
            for (int col = 0; col < width; ++col) {
                lines[0][col] = a[col];
                lines[1][col] = a[col] * a[col];
                lines[2][col] = a[col] * b[col];
            }
        },
        [&](int r, const std::array<const float*, 3>& means) {
            const float* meanY = meanOfY + static_cast<std::size_t>(r) * valid;
            const float* meanYY = meanOfYY + static_cast<std::size_t>(r) * valid;
            for (int col = 0; col < valid; ++col) {
                const float muX = means[0][col];
                const float muY = meanY[col];
                // Variance as the mean of the square less the square of the mean, and the
                // covariance likewise. This holds only because the weights sum to 1 and the stored
                // means of y were made with the same weights.
                const float varX = means[1][col] - muX * muX;
                const float varY = meanYY[col] - muY * muY;
                const float cov = means[2][col] - muX * muY;
                // c1 = 0.0001 and c2 = 0.0009 keep the quotient defined where both windows are
                // flat and black. Equal flat windows give 1; a flat 0 against a flat 1 gives
                // 0.0001 / 1.0001, about 0.0001.
                map[col] = ((2.0f * muX * muY + c1) * (2.0f * cov + c2)) /
                           ((muX * muX + muY * muY + c1) * (varX + varY + c2));
            }
            // Added up in double, as a float total over many positions would lose the small terms.
            double row = 0.0;
            for (int col = 0; col < valid; ++col) {
                row += map[col];
            }
            sum += row;
        });
    return sum;
}

}  // namespace

// The distance d runs from -5 to 5. Before the division the middle weight is 1 and the outermost
// exp(-25 / 4.5), about 0.0039; the sum is about 3.759, so the middle one ends near 0.266.
std::array<double, CSsimReference::kWindow> CSsimReference::Weights() {
    std::array<double, kWindow> weights{};
    double sum = 0.0;
    for (int i = 0; i < kWindow; ++i) {
        const double d = i - kWindow / 2;
        weights[i] = std::exp(-d * d / (2.0 * kSigma * kSigma));
        sum += weights[i];
    }
    for (double& weight : weights) {
        weight /= sum;
    }
    return weights;
}

// The reference planes are held by reference, not copied: the caller must keep them alive and
// unchanged as long as Index is called, or the stored means no longer match them. For a picture
// smaller than the window the means stay empty.
CSsimReference::CSsimReference(const Planes& reference, int width, int height, int threads)
    : m_Reference(reference), m_nWidth(width), m_nHeight(height) {
    if (!Defined()) {
        return;
    }
    const int valid = width - kReach;
    const int rows = height - kReach;
    for (int c = 0; c < 3; ++c) {
        m_Mean[c].resize(static_cast<std::size_t>(valid) * rows);
        m_MeanSquare[c].resize(static_cast<std::size_t>(valid) * rows);
        const float* y = reference[c].data();
        // Needs no lock: a range writes the mean rows from its own begin to end, and WindowMeans
        // keeps its buffers local to the call.
        PictureResize::ParallelRanges(rows, threads, [&](int begin, int end) {
            WindowMeans<2>(
                begin, end, width,
                [&](int row, const std::array<float*, 2>& lines) {
                    const float* from = y + static_cast<std::size_t>(row) * width;
                    for (int x = 0; x < width; ++x) {
                        lines[0][x] = from[x];
                        lines[1][x] = from[x] * from[x];
                    }
                },
                [&](int r, const std::array<const float*, 2>& means) {
                    const std::size_t at = static_cast<std::size_t>(r) * valid;
                    std::copy(means[0], means[0] + valid, m_Mean[c].data() + at);
                    std::copy(means[1], means[1] + valid, m_MeanSquare[c].data() + at);
                });
        });
    }
}

// The picture must have the reference's width and height; its planes are read by the stored size
// without a check.
double CSsimReference::Index(const Planes& picture, int threads) const {
    if (!Defined()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const int width = m_nWidth;
    const int valid = width - kReach;
    const int rows = m_nHeight - kReach;
    double total = 0.0;
    for (int c = 0; c < 3; ++c) {
        const float* x = picture[c].data();
        const float* y = m_Reference[c].data();
        std::mutex lock;
        double channel = 0.0;
        PictureResize::ParallelRanges(rows, threads, [&](int begin, int end) {
            const double sum =
                SsimRows(x, y, m_Mean[c].data(), m_MeanSquare[c].data(), width, begin, end);
            // Ranges may finish at the same time, so they add their sums under the lock, once per
            // range. The order of the additions can vary, and with it the last bits of the result.
            const std::lock_guard<std::mutex> guard(lock);
            channel += sum;
        });
        // Divides by the number of window positions: a 100 x 50 picture has 90 x 40 = 3600.
        total += channel / (static_cast<double>(valid) * rows);
    }
    return total / 3.0;
}
