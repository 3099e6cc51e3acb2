#include "CPolarMagnifier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "InterleavedBands.h"
#include "PolarTaps.h"
#include "ProfilePolynomial.h"
#include "SrgbCurve.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TEXELSCOPE_HAS_AVX2_PATH 1
#endif

namespace {

constexpr int kLanes = 8;
// How far a profile's polynomial may stray from its table: a tenth of a level's share of the
// largest weight, well below what the table itself strays from the exact weights.
constexpr double kFitTolerance = 1e-5;

bool HasAvx2() {
#if TEXELSCOPE_HAS_AVX2_PATH
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

// The texels the view's discs reach: columns x0 to x0 + width - 1, rows y0 to y0 + height - 1.
struct Rect {
    long long x0 = 0;
    long long y0 = 0;
    long long width = 0;
    long long height = 0;
};

// What each pixel's sums read. A row pointer points at the run of R of the texel row, at the
// first lane of the pixel's square; its G, B and A follow `stride` floats apart.
struct Rows {
    const float* const* texels;
    const float* ey2;
    int count;
    int chunks;
    std::ptrdiff_t stride;
    // The profile's weights and steps interleaved, and its entries less one.
    const float* table;
    float last;
    // Where the profile fits one: its polynomial in 2 q - 1, the constant first; else null.
    const float* polynomial;
    int degree;
};

// The weight at q < 1, from the polynomial or the table.
float WeightAt(const Rows& rows, float q) {
    if (rows.polynomial != nullptr) {
        const float t = 2.0f * q - 1.0f;
        float value = rows.polynomial[rows.degree];
        for (int i = rows.degree - 1; i >= 0; --i) {
            value = value * t + rows.polynomial[i];
        }
        return value;
    }
    const float x = std::min(q, 1.0f) * rows.last;
    const int entry = static_cast<int>(x);
    return rows.table[2 * entry] + rows.table[2 * entry + 1] * (x - static_cast<float>(entry));
}

// sums = R, G, B, A and the weight, over every active row of the square and every lane.
void SumPlain(const Rows& rows, const float* ex2, std::ptrdiff_t offset, float sums[5]) {
    float acc[5][kLanes] = {};
    for (int l = 0; l < rows.count; ++l) {
        const float ey2 = rows.ey2[l];
        const float* r = rows.texels[l] + offset;
        for (int chunk = 0; chunk < rows.chunks; ++chunk, r += kLanes) {
            for (int k = 0; k < kLanes; ++k) {
                const float q = ex2[chunk * kLanes + k] + ey2;
                const float w = q < 1.0f ? WeightAt(rows, q) : 0.0f;
                acc[0][k] += w * r[k];
                acc[1][k] += w * r[k + rows.stride];
                acc[2][k] += w * r[k + 2 * rows.stride];
                acc[3][k] += w * r[k + 3 * rows.stride];
                acc[4][k] += w;
            }
        }
    }
    for (int c = 0; c < 5; ++c) {
        float sum = 0.0f;
        for (int k = 0; k < kLanes; ++k) {
            sum += acc[c][k];
        }
        sums[c] = sum;
    }
}

#if TEXELSCOPE_HAS_AVX2_PATH
__attribute__((target("avx2,fma"))) float HorizontalSum(__m256 v) {
    const __m128 half = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    const __m128 pairs = _mm_add_ps(half, _mm_movehl_ps(half, half));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}

// The same eight lanes at a time: the weights from the polynomial (four rows' at once, so that
// their multiply-adds do not wait on each other) or gathered from the table, the texels loaded.
// The rows come in fours (Rows::count a multiple of 4, the padding weighing 0).
template <bool kPolynomial>
__attribute__((target("avx2,fma"))) inline void SumAvx2(const Rows& rows, const float* ex2,
                                                        std::ptrdiff_t offset, float sums[5]) {
    constexpr int kGroup = 4;
    __m256 r = _mm256_setzero_ps();
    __m256 g = _mm256_setzero_ps();
    __m256 b = _mm256_setzero_ps();
    __m256 a = _mm256_setzero_ps();
    __m256 total = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 two = _mm256_set1_ps(2.0f);
    const __m256 last = _mm256_set1_ps(rows.last);
    const std::ptrdiff_t stride = rows.stride;
    for (int chunk = 0; chunk < rows.chunks; ++chunk) {
        const __m256 dx2 = _mm256_loadu_ps(ex2 + chunk * kLanes);
        for (int l = 0; l < rows.count; l += kGroup) {
            __m256 q[kGroup];
            __m256 w[kGroup];
            for (int n = 0; n < kGroup; ++n) {
                q[n] = _mm256_add_ps(dx2, _mm256_set1_ps(rows.ey2[l + n]));
            }
            if constexpr (kPolynomial) {
                __m256 t[kGroup];
                const __m256 highest = _mm256_set1_ps(rows.polynomial[rows.degree]);
                for (int n = 0; n < kGroup; ++n) {
                    t[n] = _mm256_fmsub_ps(q[n], two, one);
                    w[n] = highest;
                }
                for (int i = rows.degree - 1; i >= 0; --i) {
                    const __m256 c = _mm256_set1_ps(rows.polynomial[i]);
                    for (int n = 0; n < kGroup; ++n) {
                        w[n] = _mm256_fmadd_ps(w[n], t[n], c);
                    }
                }
            } else {
                for (int n = 0; n < kGroup; ++n) {
                    const __m256 x = _mm256_mul_ps(_mm256_min_ps(q[n], one), last);
                    const __m256i entry = _mm256_cvttps_epi32(x);
                    const __m256 fraction = _mm256_sub_ps(x, _mm256_cvtepi32_ps(entry));
                    const __m256i at = _mm256_add_epi32(entry, entry);
                    w[n] = _mm256_fmadd_ps(_mm256_i32gather_ps(rows.table + 1, at, 4), fraction,
                                           _mm256_i32gather_ps(rows.table, at, 4));
                }
            }
            for (int n = 0; n < kGroup; ++n) {
                const __m256 weight = _mm256_and_ps(w[n], _mm256_cmp_ps(q[n], one, _CMP_LT_OQ));
                const float* p = rows.texels[l + n] + offset + chunk * kLanes;
                r = _mm256_fmadd_ps(weight, _mm256_loadu_ps(p), r);
                g = _mm256_fmadd_ps(weight, _mm256_loadu_ps(p + stride), g);
                b = _mm256_fmadd_ps(weight, _mm256_loadu_ps(p + 2 * stride), b);
                a = _mm256_fmadd_ps(weight, _mm256_loadu_ps(p + 3 * stride), a);
                total = _mm256_add_ps(total, weight);
            }
        }
    }
    // R, G, B and A summed across their lanes together.
    const __m256 pairs = _mm256_hadd_ps(_mm256_hadd_ps(r, g), _mm256_hadd_ps(b, a));
    _mm_storeu_ps(sums, _mm_add_ps(_mm256_castps256_ps128(pairs), _mm256_extractf128_ps(pairs, 1)));
    sums[4] = HorizontalSum(total);
}

// A view row's sums, five a pixel, in one function so that the vector code's constants stay put.
template <bool kPolynomial>
__attribute__((target("avx2,fma"))) void SumRowAvx2(const Rows& rows, const float* columns,
                                                    int lanes, const int* baseX,
                                                    std::ptrdiff_t shift, int width, float* sums) {
    for (int px = 0; px < width; ++px) {
        SumAvx2<kPolynomial>(rows, columns + static_cast<std::ptrdiff_t>(px) * lanes,
                             baseX[px] + shift, sums + 5 * static_cast<std::ptrdiff_t>(px));
    }
}
#endif

void SumRowPlain(const Rows& rows, const float* columns, int lanes, const int* baseX,
                 std::ptrdiff_t shift, int width, float* sums) {
    for (int px = 0; px < width; ++px) {
        SumPlain(rows, columns + static_cast<std::ptrdiff_t>(px) * lanes, baseX[px] + shift,
                 sums + 5 * static_cast<std::ptrdiff_t>(px));
    }
}

// The texels the discs of the view's pixels reach; false where that is not a sensible size.
bool ReachOf(const CPolarResampler::Disc& disc, Rect& rect) {
    if (disc.u.empty() || disc.v.empty() || !(disc.radius > 0.0) || !(disc.radius < 64.0)) {
        return false;
    }
    const auto [lowU, highU] = std::minmax_element(disc.u.begin(), disc.u.end());
    const auto [lowV, highV] = std::minmax_element(disc.v.begin(), disc.v.end());
    constexpr float kFar = 1e8f;
    for (const float p : {*lowU, *highU, *lowV, *highV}) {
        if (!(std::abs(p) < kFar)) {
            return false;
        }
    }
    const int side = kernels::PolarSide(disc.radius);
    const int lanes = (side + kLanes - 1) / kLanes * kLanes;
    const int first = 1 - side / 2;
    rect.x0 = static_cast<long long>(std::floor(*lowU)) + first;
    rect.width = static_cast<long long>(std::floor(*highU)) + first + lanes - rect.x0;
    rect.y0 = static_cast<long long>(std::floor(*lowV)) + first;
    rect.height = static_cast<long long>(std::floor(*highV)) + side / 2 + 1 - rect.y0;
    return true;
}

}  // namespace

bool CPolarMagnifier::HasVectorCode() {
    return HasAvx2();
}

bool CPolarMagnifier::Suits(const Disc& disc, int width, int height) {
    Rect rect;
    if (width < 1 || height < 1 || !ReachOf(disc, rect)) {
        return false;
    }
    const long long pixels = static_cast<long long>(disc.u.size()) * disc.v.size();
    return rect.width * rect.height <= 4 * pixels + 65536;
}

const std::vector<float>& CPolarMagnifier::Run(const CSeparableResampler::Picture& picture,
                                               const Disc& disc, int threads) {
    m_bUsedPolynomial = false;
    const int width = static_cast<int>(disc.u.size());
    const int height = static_cast<int>(disc.v.size());
    if ((picture.rgba8 == nullptr && picture.rgba16 == nullptr) || picture.width < 1 ||
        picture.height < 1 || disc.profile == nullptr || disc.profile->size() < 8 ||
        !Suits(disc, picture.width, picture.height)) {
        m_View.clear();
        return m_View;
    }
    Rect rect;
    ReachOf(disc, rect);
    const bool eight = picture.rgba8 != nullptr;
    const int levelsCount = eight ? 256 : 65536;
    if (m_nLevelsCount != levelsCount || m_bLevelsLinear != picture.linearLight) {
        m_Levels.resize(static_cast<std::size_t>(levelsCount));
        m_AlphaLevels.resize(static_cast<std::size_t>(levelsCount));
        for (int level = 0; level < levelsCount; ++level) {
            const double value = level / static_cast<double>(levelsCount - 1);
            m_Levels[level] =
                static_cast<float>(picture.linearLight ? kernels::SrgbToLinear(value) : value);
            // Alpha is never decoded.
            m_AlphaLevels[level] = static_cast<float>(value);
        }
        m_nLevelsCount = levelsCount;
        m_bLevelsLinear = picture.linearLight;
    }

    // The reached texels as planar floats, the edge repeated past the picture.
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(rect.width);
    m_Planes.resize(static_cast<std::size_t>(rect.width * rect.height * 4));
    for (long long row = 0; row < rect.height; ++row) {
        const long long j = std::clamp<long long>(rect.y0 + row, 0, picture.height - 1);
        float* out = &m_Planes[static_cast<std::size_t>(row * 4 * stride)];
        for (long long column = 0; column < rect.width; ++column) {
            const long long i = std::clamp<long long>(rect.x0 + column, 0, picture.width - 1);
            const std::size_t at = static_cast<std::size_t>((j * picture.width + i) * 4);
            for (int c = 0; c < 4; ++c) {
                const unsigned value = eight ? picture.rgba8[at + c] : picture.rgba16[at + c];
                out[c * stride + column] = c < 3 ? m_Levels[value] : m_AlphaLevels[value];
            }
        }
    }

    const int entries = static_cast<int>(disc.profile->size() / 4);
    if (m_FittedProfile != *disc.profile) {
        m_FittedProfile = *disc.profile;
        m_Table.resize(static_cast<std::size_t>(entries) * 2);
        for (int e = 0; e < entries; ++e) {
            m_Table[2 * e] = m_FittedProfile[4 * e];
            m_Table[2 * e + 1] = m_FittedProfile[4 * e + 1];
        }
        m_Polynomial = kernels::FitProfile(m_FittedProfile, kFitTolerance);
    }
    const bool polynomial = m_bPolynomialAllowed && !m_Polynomial.empty();
    m_bUsedPolynomial = polynomial;

    const int side = kernels::PolarSide(disc.radius);
    const int first = 1 - side / 2;
    const int chunks = (side + kLanes - 1) / kLanes;
    const int lanes = chunks * kLanes;
    const float radius = static_cast<float>(disc.radius);
    const float inverse2 = 1.0f / (radius * radius);
    // Each column's base texel, offset from the sample and (dx - a)^2 / r^2 over its lanes; the
    // lanes past the square weigh 0.
    std::vector<int> baseX(static_cast<std::size_t>(width));
    std::vector<float> fractionX(static_cast<std::size_t>(width));
    m_Columns.resize(static_cast<std::size_t>(width) * lanes);
    for (int px = 0; px < width; ++px) {
        const float u = disc.u[px];
        baseX[px] = static_cast<int>(std::floor(u));
        fractionX[px] = u - static_cast<float>(baseX[px]);
        for (int k = 0; k < lanes; ++k) {
            const float ex = static_cast<float>(first + k) - fractionX[px];
            m_Columns[static_cast<std::size_t>(px) * lanes + k] =
                k < side ? ex * ex * inverse2 : 2.0f;
        }
    }

    // Every pixel is written: the view is not cleared first.
    m_View.resize(static_cast<std::size_t>(width) * height * 4);
    const float strength = static_cast<float>(disc.antiring);
    const bool avx2 = m_bVectorAllowed && HasAvx2();
    const float* planes = m_Planes.data();
    const auto texel = [&](long long i, long long j, int c) {
        return planes[((j - rect.y0) * 4 + c) * stride + (i - rect.x0)];
    };
    const auto rows = [&](int firstRow, int endRow) {
        // Room for the padding to a multiple of four rows.
        std::vector<const float*> texels(static_cast<std::size_t>(side) + 3);
        std::vector<float> ey2(static_cast<std::size_t>(side) + 3);
        std::vector<float> rowSums(static_cast<std::size_t>(width) * 5);
        Rows sums{texels.data(),
                  ey2.data(),
                  0,
                  chunks,
                  stride,
                  m_Table.data(),
                  static_cast<float>(entries - 1),
                  polynomial ? m_Polynomial.data() : nullptr,
                  static_cast<int>(m_Polynomial.size()) - 1};
        for (int py = firstRow; py < endRow; ++py) {
            const float v = disc.v[py];
            const int baseY = static_cast<int>(std::floor(v));
            const float b = v - static_cast<float>(baseY);
            // The square's rows that reach into the disc, the same for every pixel of the row.
            sums.count = 0;
            for (int l = 0; l < side; ++l) {
                const float ey = static_cast<float>(first + l) - b;
                const float q = ey * ey * inverse2;
                if (q < 1.0f) {
                    ey2[sums.count] = q;
                    texels[sums.count] = planes + (baseY + first + l - rect.y0) * 4 * stride;
                    ++sums.count;
                }
            }
            // Rows past the disc, weighing 0, up to a multiple of four.
            while (sums.count % 4 != 0) {
                ey2[sums.count] = 2.0f;
                texels[sums.count] = planes;
                ++sums.count;
            }
            const std::ptrdiff_t shift = first - rect.x0;
#if TEXELSCOPE_HAS_AVX2_PATH
            if (avx2 && polynomial) {
                SumRowAvx2<true>(sums, m_Columns.data(), lanes, baseX.data(), shift, width,
                                 rowSums.data());
            } else if (avx2) {
                SumRowAvx2<false>(sums, m_Columns.data(), lanes, baseX.data(), shift, width,
                                  rowSums.data());
            } else {
                SumRowPlain(sums, m_Columns.data(), lanes, baseX.data(), shift, width,
                            rowSums.data());
            }
#else
            SumRowPlain(sums, m_Columns.data(), lanes, baseX.data(), shift, width, rowSums.data());
#endif
            for (int px = 0; px < width; ++px) {
                const float* sum = &rowSums[static_cast<std::size_t>(px) * 5];
                float* out = &m_View[(static_cast<std::size_t>(py) * width + px) * 4];
                const float a = fractionX[px];
                if (sum[4] != 0.0f) {
                    const float scale = 1.0f / sum[4];
                    for (int c = 0; c < 4; ++c) {
                        out[c] = sum[c] * scale;
                    }
                } else {
                    for (int c = 0; c < 4; ++c) {
                        out[c] =
                            texel(baseX[px] + (a < 0.5f ? 0 : 1), baseY + (b < 0.5f ? 0 : 1), c);
                    }
                }
                if (strength > 0.0f) {
                    for (int c = 0; c < 4; ++c) {
                        const float t00 = texel(baseX[px], baseY, c);
                        const float t10 = texel(baseX[px] + 1, baseY, c);
                        const float t01 = texel(baseX[px], baseY + 1, c);
                        const float t11 = texel(baseX[px] + 1, baseY + 1, c);
                        const float lo = std::min(std::min(t00, t10), std::min(t01, t11));
                        const float hi = std::max(std::max(t00, t10), std::max(t01, t11));
                        out[c] += strength * (std::clamp(out[c], lo, hi) - out[c]);
                    }
                }
            }
        }
    };
    RunInInterleavedBands(height, threads, 8, rows);
    return m_View;
}
