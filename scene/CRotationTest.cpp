/*
 * Turns a picture through a full circle in equal steps by resampling, then scores what is left of
 * it against the original. Psnr first tabulates the method's weights, as tap rows for a separable
 * kernel or as a radial profile for a polar one, so that the pixel loops only interpolate. Each
 * step reads one float buffer and writes another, in bands of rows shared among threads that are
 * joined before the buffers swap. The area drawn shrinks from step to step down to the disc that
 * InDisc counts, so the result is valid only inside that disc.
 */
#include "CRotationTest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

#include "CTapKernel.h"
#include "PolarTaps.h"

namespace {

// The taps at kTableSteps + 1 fractions from 0 to 1, row by row.
struct TapTable {
    int taps = 0;
    std::vector<double> weights;

    // Fractions 0 and 1 both get a row, which makes kTableSteps + 1 rows and gives At a row above
    // the one it starts from.
    explicit TapTable(const CTapKernel& kernel) : taps(kernel.Taps()) {
        const int steps = CRotationTest::kTableSteps;
        weights.reserve(static_cast<std::size_t>((steps + 1) * taps));
        for (int i = 0; i <= steps; ++i) {
            const std::vector<double> row = kernel.NormalisedTaps(static_cast<double>(i) / steps);
            weights.insert(weights.end(), row.begin(), row.end());
        }
    }

    // The taps at fraction a into `out`.
    void At(double a, double* out) const {
        const double position = a * CRotationTest::kTableSteps;
        // Fraction 1 would give i = 4096 and a row above it past the end of the table; the cap
        // gives i = 4095 with blend 1, which is exactly the last row.
        const int i = std::min(static_cast<int>(position), CRotationTest::kTableSteps - 1);
        const double blend = position - i;
        const double* low = &weights[static_cast<std::size_t>(i * taps)];
        const double* high = low + taps;
        for (int t = 0; t < taps; ++t) {
            out[t] = low[t] + blend * (high[t] - low[t]);
        }
    }
};

}  // namespace

// A polar kernel's weights by q = (d / radius)^2, interpolated linearly between the entries of
// kernels::PolarProfile; none for a separable kernel.
struct CRotationTest::PolarTable {
    // Four floats an entry, of which At uses two: the value, and the slope by which it changes up
    // to the next entry.
    std::vector<float> profile;
    double inverseRadius2 = 0.0;

    PolarTable(const kernels::KernelDescription& kernel, bool polar) {
        if (polar && kernel.support > 0.0) {
            profile = kernels::PolarProfile(kernel, CRotationTest::kTableSteps);
            inverseRadius2 = 1.0 / (kernel.support * kernel.support);
        }
    }

    double At(double ex, double ey) const {
        const double q = (ex * ex + ey * ey) * inverseRadius2;
        // Besides ending the kernel at its radius, this keeps the lookup in range: with q below 1,
        // x stays below 4095 and entry is at most 4094.
        if (q >= 1.0) {
            return 0.0;
        }
        const double x = q * (CRotationTest::kTableSteps - 1);
        const int entry = static_cast<int>(x);
        return profile[4 * static_cast<std::size_t>(entry)] +
               profile[4 * static_cast<std::size_t>(entry) + 1] * (x - entry);
    }
};

void CRotationTest::PolarSample(const std::vector<float>& previous, double u, double v, double bu,
                                double bv, int taps, int first, const PolarTable& polar,
                                float* out) const {
    double sum[3] = {0.0, 0.0, 0.0};
    double total = 0.0;
    for (int j = 0; j < taps; ++j) {
        const double ty = bv + first + j;
        // Only the texel that is read is clamped to the picture. The weight below uses the
        // unclamped ty and tx, so a repeated edge texel counts with the distance of the place it
        // stands in for.
        const int row = std::clamp(static_cast<int>(ty), 0, m_nHeight - 1);
        const float* source = &previous[static_cast<std::size_t>(row) * m_nWidth * 3];
        for (int i = 0; i < taps; ++i) {
            const double tx = bu + first + i;
            const double w = polar.At(tx - u, ty - v);
            if (w == 0.0) {
                continue;
            }
            const float* texel = source + std::clamp(static_cast<int>(tx), 0, m_nWidth - 1) * 3;
            sum[0] += w * texel[0];
            sum[1] += w * texel[1];
            sum[2] += w * texel[2];
            total += w;
        }
    }
    // The weights found on the disc do not add up to 1 by themselves, so their sum divides the
    // colour; a sum of zero gives black instead of a division by zero.
    for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<float>(total != 0.0 ? sum[c] / total : 0.0);
    }
}

CRotationTest::CRotationTest(const RoundTrip::Picture& picture)
    : m_nWidth(picture.width), m_nHeight(picture.height) {
    m_Original.resize(static_cast<std::size_t>(m_nWidth) * m_nHeight * 3);
    for (int y = 0; y < m_nHeight; ++y) {
        const std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < m_nWidth; ++x) {
            float* out = &m_Original[(static_cast<std::size_t>(y) * m_nWidth + x) * 3];
            // Blue, green, red in the picture; red, green, blue here.
            for (int c = 0; c < 3; ++c) {
                out[c] = row[x * 3 + 2 - c] / 255.0f;
            }
        }
    }
}

// Uses the same centre and 0.4 factor as Psnr, which must agree or the score would take in pixels
// the last step did not draw. In a 10 x 10 picture the centre is 4.5 and the radius 4: pixel (1,
// 3) lies at a squared distance of 14.5 and counts, (0, 4) at 20.5 does not.
bool CRotationTest::InDisc(int x, int y) const {
    const double radius = 0.4 * std::min(m_nWidth, m_nHeight);
    const double dx = x - 0.5 * (m_nWidth - 1);
    const double dy = y - 0.5 * (m_nHeight - 1);
    return dx * dx + dy * dy <= radius * radius;
}

double CRotationTest::Psnr(const MethodChoice& method) const {
    if (m_nWidth <= 0 || m_nHeight <= 0 || m_nRotations <= 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const CTapKernel kernel(method);
    const TapTable table(kernel);
    const PolarTable polar(method.Description(), kernel.Polar());
    const int taps = kernel.Taps();
    // Offset of the first tap from the texel at the floor of the position: with a support of 2 it
    // is -1, the texel before it.
    const int first = 1 - kernel.Support();
    const double cx = 0.5 * (m_nWidth - 1);
    const double cy = 0.5 * (m_nHeight - 1);
    const double angle = 2.0 * std::numbers::pi / m_nRotations;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    const double scored = 0.4 * std::min(m_nWidth, m_nHeight);
    // A pixel at radius r reads texels no further than r + support x sqrt 2 from the centre (a
    // clamped read only nearer), so step s need only cover the disc the later steps read.
    const double reach = kernel.Support() * std::numbers::sqrt2 + 1.0;

    std::vector<float> previous = m_Original;
    std::vector<float> next = m_Original;
    const int threads = m_nThreads > 0
                            ? m_nThreads
                            : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int step = 1; step <= m_nRotations; ++step) {
        // With 15 rotations and a support of 2, reach is about 3.83, so step 1 covers about 53.6
        // pixels beyond the scored disc and step 15 covers the disc alone.
        const double radius = scored + (m_nRotations - step) * reach;
        // Run by several threads at once without a lock: each call has its own weight buffers,
        // only reads `previous`, and writes just its own rows of `next`.
        const auto rows = [&](int from, int to) {
            std::vector<double> wx(static_cast<std::size_t>(taps));
            std::vector<double> wy(static_cast<std::size_t>(taps));
            for (int y = from; y < to; ++y) {
                const double dy = y - cy;
                if (std::fabs(dy) > radius) {
                    continue;
                }
                // Half the chord of the disc on this row, which limits x to the pixels inside it.
                const double half = std::sqrt(radius * radius - dy * dy);
                const int x0 = std::max(0, static_cast<int>(std::ceil(cx - half)));
                const int x1 = std::min(m_nWidth - 1, static_cast<int>(std::floor(cx + half)));
                for (int x = x0; x <= x1; ++x) {
                    const double dx = x - cx;
                    // Looks up where the pixel comes from, so that every pixel drawn gets exactly
                    // one value. With 4 rotations the cosine is 0 and the sine 1, giving u = cx +
                    // dy and v = cy - dx.
                    const double u = cx + cosine * dx + sine * dy;
                    const double v = cy - sine * dx + cosine * dy;
                    const double bu = std::floor(u);
                    const double bv = std::floor(v);
                    float* out = &next[(static_cast<std::size_t>(y) * m_nWidth + x) * 3];
                    if (kernel.Polar()) {
                        PolarSample(previous, u, v, bu, bv, taps, first, polar, out);
                        continue;
                    }
                    table.At(u - bu, wx.data());
                    table.At(v - bv, wy.data());
                    double sum[3] = {0.0, 0.0, 0.0};
                    for (int j = 0; j < taps; ++j) {
                        const int row =
                            std::clamp(static_cast<int>(bv) + first + j, 0, m_nHeight - 1);
                        const float* source =
                            &previous[static_cast<std::size_t>(row) * m_nWidth * 3];
                        // The weights are a product of a row and a column part, so a row is summed
                        // across first and wy[j] is applied once to its total.
                        double line[3] = {0.0, 0.0, 0.0};
                        for (int i = 0; i < taps; ++i) {
                            const int column =
                                std::clamp(static_cast<int>(bu) + first + i, 0, m_nWidth - 1);
                            const float* texel = source + column * 3;
                            line[0] += wx[i] * texel[0];
                            line[1] += wx[i] * texel[1];
                            line[2] += wx[i] * texel[2];
                        }
                        sum[0] += wy[j] * line[0];
                        sum[1] += wy[j] * line[1];
                        sum[2] += wy[j] * line[2];
                    }
                    for (int c = 0; c < 3; ++c) {
                        out[c] = static_cast<float>(sum[c]);
                    }
                }
            }
        };
        std::vector<std::thread> workers;
        // No more bands than rows, so none is empty. Ten rows in four bands split as 0-2, 2-5, 5-7
        // and 7-10, each end being the next start; the calling thread does the first.
        const int bands = std::min(threads, m_nHeight);
        for (int b = 1; b < bands; ++b) {
            workers.emplace_back(rows, m_nHeight * b / bands, m_nHeight * (b + 1) / bands);
        }
        rows(0, m_nHeight / bands);
        // The next step reads what this one wrote, so all bands must be finished before the
        // buffers change places.
        for (std::thread& worker : workers) {
            worker.join();
        }
        // After the swap `previous` holds the newest step, which is also where the scoring below
        // finds the final picture.
        std::swap(previous, next);
    }

    double squared = 0.0;
    std::int64_t samples = 0;
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            if (!InDisc(x, y)) {
                continue;
            }
            const std::size_t at = (static_cast<std::size_t>(y) * m_nWidth + x) * 3;
            for (int c = 0; c < 3; ++c) {
                const double difference =
                    static_cast<double>(previous[at + c]) - m_Original[at + c];
                squared += difference * difference;
            }
            samples += 3;
        }
    }
    // An unchanged disc would divide by zero below.
    if (squared == 0.0) {
        return std::numeric_limits<double>::infinity();
    }
    // With a peak of 1 the PSNR depends on the mean squared difference alone: a mean of 0.0001
    // gives 40 dB.
    return 10.0 * std::log10(samples / squared);
}
