/*
 * Resamples a picture through a round kernel on the CPU. For each view pixel Run walks the texel
 * rows the disc crosses, works out a row's weights from a fitted polynomial or from the profile
 * table, and adds the weighted texels with the quickest helper that the storage format and the
 * row's position allow. It then divides by the total weight and applies anti-ringing. The level
 * tables, the polynomial and the result buffer are prepared before the rows are shared out among
 * workers, which only read the tables and write their own rows of the result.
 */
#include "CPolarResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "InterleavedBands.h"
#include "ProfilePolynomial.h"
#include "SrgbCurve.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Where this is not defined the vector helpers are not compiled, HasAvx2 answers false and the
// scalar loops do all the work.
#define TEXELSCOPE_HAS_AVX2_PATH 1
#endif

namespace {

// How far a profile's polynomial may stray from its table, as in the magnifier.
constexpr double kFitTolerance = 1e-5;

// Both features are asked for because the vector helpers are compiled for both, and running them
// on a processor without either would stop on an illegal instruction. The answer is kept after the
// first call.
bool HasAvx2() {
#if TEXELSCOPE_HAS_AVX2_PATH
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

// sum += w[k] * texel k's four stored values, for `count` contiguous RGBA8 texels.
void AddRowPlain(const std::uint8_t* p, const float* w, int count, float sum[4]) {
    // Adds to sum instead of setting it, so the rows of one disc accumulate. It also serves single
    // texels at the picture's edge and the odd texel left over by AddRowAvx2.
    for (int k = 0; k < count; ++k, p += 4) {
        sum[0] += w[k] * static_cast<float>(p[0]);
        sum[1] += w[k] * static_cast<float>(p[1]);
        sum[2] += w[k] * static_cast<float>(p[2]);
        sum[3] += w[k] * static_cast<float>(p[3]);
    }
}

#if TEXELSCOPE_HAS_AVX2_PATH
// The same two texels at a time: eight bytes widened to floats, each half times its weight.
__attribute__((target("avx2,fma"))) void AddRowAvx2(const std::uint8_t* p, const float* w,
                                                    int count, float sum[4]) {
    __m256 acc = _mm256_setzero_ps();
    int k = 0;
    // Each pass loads exactly the eight bytes of two texels, so nothing past the row is read. A
    // count of 5 takes two passes and leaves one texel.
    for (; k + 2 <= count; k += 2, p += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        const __m256 values = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
        // The upper half is the first argument, so w[k + 1] lands on the second texel's four
        // channels.
        const __m256 weights = _mm256_set_m128(_mm_set1_ps(w[k + 1]), _mm_set1_ps(w[k]));
        acc = _mm256_fmadd_ps(values, weights, acc);
    }
    float lanes[8];
    _mm256_storeu_ps(lanes, acc);
    for (int c = 0; c < 4; ++c) {
        // Lanes c and 4 + c hold the same channel, of the even and the odd texels.
        sum[c] += lanes[c] + lanes[4 + c];
    }
    // p has already moved past the texels done, while w has not and needs the offset k.
    AddRowPlain(p, w + k, count - k, sum);
}
#endif

#if TEXELSCOPE_HAS_AVX2_PATH
// sum += w[k] * texel k's four values for `count` contiguous RGBA16 texels, as stored.
__attribute__((target("avx2,fma"))) void AddRow16Avx2(const std::uint16_t* p, const float* w,
                                                      int count, float sum[4]) {
    __m256 acc = _mm256_setzero_ps();
    int k = 0;
    // Two texels of four 16-bit values fill one 128-bit load; the load needs no alignment.
    for (; k + 2 <= count; k += 2, p += 8) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m256 floats = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(values));
        const __m256 weights = _mm256_set_m128(_mm_set1_ps(w[k + 1]), _mm_set1_ps(w[k]));
        acc = _mm256_fmadd_ps(floats, weights, acc);
    }
    float lanes[8];
    _mm256_storeu_ps(lanes, acc);
    for (int c = 0; c < 4; ++c) {
        sum[c] += lanes[c] + lanes[4 + c];
    }
    // At most one texel is left here, when count is odd.
    for (; k < count; ++k, p += 4) {
        for (int c = 0; c < 4; ++c) {
            sum[c] += w[k] * static_cast<float>(p[c]);
        }
    }
}

// The same through a table of what each value weighs as (`levels`: the colour's entries, then
// alpha's), two texels a gather, for decoded (linear-light) texels of 8 or 16 bits.
template <typename Value>
__attribute__((target("avx2,fma"))) void AddRowTableAvx2(const Value* p, const float* w, int count,
                                                         const float* levels, int alphaOffset,
                                                         float sum[4]) {
    __m256 acc = _mm256_setzero_ps();
    // Only lanes 3 and 7, the two alphas, are moved into the table's second part. With an offset
    // of 256 a stored 200 reads entry 200 as a colour and entry 456 as alpha.
    const __m256i offsets = _mm256_setr_epi32(0, 0, 0, alphaOffset, 0, 0, 0, alphaOffset);
    int k = 0;
    for (; k + 2 <= count; k += 2, p += 8) {
        __m256i values;
        if constexpr (sizeof(Value) == 1) {
            values = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        } else {
            values = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        }
        // The final 4 is the size of a float in bytes, which turns entry numbers into addresses.
        const __m256 floats = _mm256_i32gather_ps(levels, _mm256_add_epi32(values, offsets), 4);
        const __m256 weights = _mm256_set_m128(_mm_set1_ps(w[k + 1]), _mm_set1_ps(w[k]));
        acc = _mm256_fmadd_ps(floats, weights, acc);
    }
    float lanes[8];
    _mm256_storeu_ps(lanes, acc);
    for (int c = 0; c < 4; ++c) {
        sum[c] += lanes[c] + lanes[4 + c];
    }
    for (; k < count; ++k, p += 4) {
        for (int c = 0; c < 4; ++c) {
            sum[c] += w[k] * levels[p[c] + (c == 3 ? alphaOffset : 0)];
        }
    }
}
#endif

#if TEXELSCOPE_HAS_AVX2_PATH
// A disc row's `count` weights from the profile's polynomial in 2 q - 1 (ProfilePolynomial), eight
// at a time, q = ((ex + k)^2 + ey2) / r^2; 0 past the disc. `w` has room for a whole last vector.
// Their sum.
__attribute__((target("avx2,fma"))) float RowWeightsAvx2(float ex, float ey2, int count,
                                                         float inverse2, const float* polynomial,
                                                         int degree, float* w) {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 two = _mm256_set1_ps(2.0f);
    const __m256 lane = _mm256_setr_ps(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f);
    __m256 total = _mm256_setzero_ps();
    // Whole vectors are stored, so a count of 10 writes 16 weights; the caller's buffer must have
    // up to seven entries to spare.
    for (int k = 0; k < count; k += 8) {
        const __m256 x = _mm256_add_ps(_mm256_set1_ps(ex + static_cast<float>(k)), lane);
        const __m256 q =
            _mm256_mul_ps(_mm256_fmadd_ps(x, x, _mm256_set1_ps(ey2)), _mm256_set1_ps(inverse2));
        // Maps q from 0..1 onto -1..1, the variable the polynomial is written in.
        const __m256 t = _mm256_fmsub_ps(q, two, one);
        // Horner's scheme, from the highest coefficient down to the constant.
        __m256 value = _mm256_set1_ps(polynomial[degree]);
        for (int i = degree - 1; i >= 0; --i) {
            value = _mm256_fmadd_ps(value, t, _mm256_set1_ps(polynomial[i]));
        }
        // A lane counts only if it lies within the disc and before the row's end: with count 10
        // and k 8 just lanes 0 and 1 remain. The second test keeps the total to the weights that
        // the sums will use.
        const __m256 inside = _mm256_and_ps(
            _mm256_cmp_ps(q, one, _CMP_LT_OQ),
            _mm256_cmp_ps(lane, _mm256_set1_ps(static_cast<float>(count - k)), _CMP_LT_OQ));
        const __m256 weight = _mm256_and_ps(value, inside);
        _mm256_storeu_ps(w + k, weight);
        total = _mm256_add_ps(total, weight);
    }
    // Folds the eight lanes to four, then two, then one.
    const __m128 half = _mm_add_ps(_mm256_castps256_ps128(total), _mm256_extractf128_ps(total, 1));
    const __m128 pairs = _mm_add_ps(half, _mm_movehl_ps(half, half));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
}
#endif

// Fills a table giving each stored value its level from 0 to 1, decoded from sRGB for linear
// light. An existing table is remade only when linearLight changes; count is not compared, so a
// vector must always be used with the same count, as Run does by keeping one for each depth.
void MakeLevels(std::vector<float>& levels, bool& linear, int count, bool linearLight) {
    if (!levels.empty() && linear == linearLight) {
        return;
    }
    levels.resize(static_cast<std::size_t>(count));
    for (int v = 0; v < count; ++v) {
        // Dividing by count - 1 makes the largest stored value exactly 1.
        const double value = v / static_cast<double>(count - 1);
        levels[static_cast<std::size_t>(v)] =
            static_cast<float>(linearLight ? kernels::SrgbToLinear(value) : value);
    }
    linear = linearLight;
}

// Texel (i, j)'s four channels as weighed, the edge repeated past the picture.
struct Texels {
    // Reads single texels through the level tables, for the nearest-texel fallback and the
    // anti-ringing bounds. The values are on the same scale as the finished sums, so the two can
    // be compared.
    const CSeparableResampler::Picture& picture;
    const float* levels;
    // Alpha is never decoded.
    const float* alphaLevels;

    void At(int i, int j, float out[4]) const {
        i = std::clamp(i, 0, picture.width - 1);
        j = std::clamp(j, 0, picture.height - 1);
        const std::size_t at = (static_cast<std::size_t>(j) * picture.width + i) * 4;
        for (int c = 0; c < 4; ++c) {
            // The 8-bit data wins when both pointers are set, the same choice Run makes.
            const unsigned value =
                picture.rgba8 != nullptr ? picture.rgba8[at + c] : picture.rgba16[at + c];
            out[c] = c < 3 ? levels[value] : alphaLevels[value];
        }
    }
};

}  // namespace

// The result is RGBA floats, four per view pixel, in the order of disc.v and disc.u. It refers to
// a member that the next call overwrites, and it is empty when the input cannot be drawn.
const std::vector<float>& CPolarResampler::Run(const CSeparableResampler::Picture& picture,
                                               const Disc& disc, int threads) {
    m_View.clear();
    const int width = static_cast<int>(disc.u.size());
    const int height = static_cast<int>(disc.v.size());
    // Eight floats are two table entries, the least that leaves a step to interpolate over. The
    // negated radius test also turns away NaN.
    if ((picture.rgba8 == nullptr && picture.rgba16 == nullptr) || picture.width < 1 ||
        picture.height < 1 || width < 1 || height < 1 || disc.profile == nullptr ||
        disc.profile->size() < 8 || !(disc.radius > 0.0)) {
        return m_View;
    }
    const bool eight = picture.rgba8 != nullptr;
    // Each depth has its own table, so alternating between 8-bit and 16-bit pictures rebuilds
    // neither.
    std::vector<float>& levels = eight ? m_Levels8 : m_Levels16;
    MakeLevels(levels, eight ? m_bLinear8 : m_bLinear16, eight ? 256 : 65536, picture.linearLight);
    // Alpha's own scale, never decoded: the last entries of a linear table are not that.
    std::vector<float> alpha;
    // Without linear light the colour table is already the plain scale, and alpha shares it.
    if (picture.linearLight) {
        bool unused = false;
        MakeLevels(alpha, unused, eight ? 256 : 65536, false);
    }
    const Texels texels{picture, levels.data(), picture.linearLight ? alpha.data() : levels.data()};
    // Linear light: the colour's levels, then alpha's, for the vector lookups.
    const int levelsCount = eight ? 256 : 65536;
    if (picture.linearLight) {
        m_Table.assign(levels.begin(), levels.end());
        m_Table.insert(m_Table.end(), alpha.begin(), alpha.end());
    }
    m_View.assign(static_cast<std::size_t>(width) * height * 4, 0.0f);
    const float* profile = disc.profile->data();
    const int entries = static_cast<int>(disc.profile->size() / 4);
    const float radius = static_cast<float>(disc.radius);
    const float radius2 = radius * radius;
    // Turns a squared distance directly into a table position, with no square root. For radius 2
    // and 4096 entries the scale is 1023.75, so a texel at distance 1 falls three quarters of the
    // way from entry 1023 to 1024.
    const float scale = static_cast<float>(entries - 1) / radius2;
    const float strength = static_cast<float>(disc.antiring);
    const float* colour = texels.levels;
    // In gamma, 8 bits a channel, every level is its stored value / 255: the sums take the
    // stored values as they are and scale once a pixel.
    const bool raw8 = eight && !picture.linearLight;
    // So in 16 bits, with a scale of their own.
    const bool raw16 = !eight && !picture.linearLight;
    const float storedToLevel = eight ? 1.0f / 255.0f : 1.0f / 65535.0f;
    const bool avx2 = m_bVectorAllowed && HasAvx2();
    const float last = static_cast<float>(entries - 1);
    // The longest row of the disc's square.
    const std::size_t longest = static_cast<std::size_t>(2.0 * disc.radius) + 3;
    const float* opacity = texels.alphaLevels;
    // The profile's polynomial where it fits one (ProfilePolynomial), as the magnifier takes it.
    if (m_FittedProfile != *disc.profile) {
        // The table is compared by contents, so a vector rewritten in place is fitted again and an
        // equal copy is not.
        m_FittedProfile = *disc.profile;
        m_Polynomial = kernels::FitProfile(m_FittedProfile, kFitTolerance);
    }
    // Null sends the weights to the table. With an empty polynomial degree is -1, but it is then
    // not used.
    const float* polynomial =
        m_bPolynomialAllowed && !m_Polynomial.empty() ? m_Polynomial.data() : nullptr;
    const int degree = static_cast<int>(m_Polynomial.size()) - 1;
    const float inverse2 = 1.0f / radius2;
    // Runs on several workers at once: the scratch buffers belong to the call, the shared tables
    // are only read, and each row writes its own stretch of m_View.
    const auto rows = [&](int firstRow, int endRow) {
        float texel[4];
        // Room for the vector code's whole last eight.
        std::vector<float> weights(longest + 8);
        for (int py = firstRow; py < endRow; ++py) {
            const float v = disc.v[static_cast<std::size_t>(py)];
            // Floor, not a plain cast, keeps the fraction in 0..1 left of or below the first
            // centre: -0.3 gives base -1 and fraction 0.7, where a cast would give 0 and -0.3.
            const int baseY = static_cast<int>(std::floor(v));
            const float b = v - static_cast<float>(baseY);
            for (int px = 0; px < width; ++px) {
                const float u = disc.u[static_cast<std::size_t>(px)];
                const int baseX = static_cast<int>(std::floor(u));
                const float a = u - static_cast<float>(baseX);
                float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                float total = 0.0f;
                // The rows whose centres the disc can reach, relative to baseY: b = 0.25 with
                // radius 2 gives -1 to 2.
                const int lowY = static_cast<int>(std::ceil(b - radius));
                const int highY = static_cast<int>(std::floor(b + radius));
                for (int dy = lowY; dy <= highY; ++dy) {
                    const float ey = static_cast<float>(dy) - b;
                    const float reach2 = radius2 - ey * ey;
                    // Such a row at most touches the rim, where the weight is zero; skipping it
                    // also keeps the square root off negative numbers.
                    if (reach2 <= 0.0f) {
                        continue;
                    }
                    const float reach = std::sqrt(reach2);
                    // Half the chord at this row bounds the columns. With radius 2, b 0.25 and dy
                    // 2 the reach is about 0.97, so a = 0.5 leaves columns 0 and 1.
                    const int lowX = static_cast<int>(std::ceil(a - reach));
                    const int highX = static_cast<int>(std::floor(a + reach));
                    // Only the row read is clamped. The distance still comes from the unclamped
                    // dy, so a repeated edge row weighs what its place in the disc calls for.
                    const int j = std::clamp(baseY + dy, 0, picture.height - 1);
                    const std::size_t rowStart = static_cast<std::size_t>(j) * picture.width;
                    const float ey2 = ey * ey;
                    const int count = highX - lowX + 1;
                    // A short chord can pass between two centres: a = 0.5 with reach 0.3 gives
                    // columns 1 to 0, a count of zero.
                    if (count <= 0) {
                        continue;
                    }
                    // The row's weights first, so that their lookups do not wait on the sums.
                    float* w = weights.data();
                    float ex = static_cast<float>(lowX) - a;
                    const bool vectorWeights = avx2 && polynomial != nullptr;
#if TEXELSCOPE_HAS_AVX2_PATH
                    if (vectorWeights) {
                        total += RowWeightsAvx2(ex, ey2, count, inverse2, polynomial, degree, w);
                    }
#endif
                    // Used when there is no vector code or no fitted polynomial. Here q is a
                    // position in the table, not the 0..1 value RowWeightsAvx2 works with.
                    for (int k = 0; !vectorWeights && k < count; ++k, ex += 1.0f) {
                        const float q = (ex * ex + ey2) * scale;
                        // Limited before the cast so that rounding at the rim cannot index past
                        // the table; the weight is then set to zero for q at or beyond the last
                        // entry.
                        const int entry = static_cast<int>(std::min(q, last));
                        const float value =
                            profile[4 * entry] +
                            profile[4 * entry + 1] * (q - static_cast<float>(entry));
                        w[k] = q < last ? value : 0.0f;
                        total += w[k];
                    }
                    const int firstColumn = baseX + lowX;
                    // The texels are contiguous only if no column needs clamping; the row was
                    // clamped above.
                    if (raw8 && firstColumn >= 0 && firstColumn + count <= picture.width) {
                        const std::uint8_t* p =
                            picture.rgba8 + (rowStart + static_cast<std::size_t>(firstColumn)) * 4;
                        if (avx2) {
#if TEXELSCOPE_HAS_AVX2_PATH
                            AddRowAvx2(p, w, count, sum);
#endif
                        } else {
                            AddRowPlain(p, w, count, sum);
                        }
                        continue;
                    }
#if TEXELSCOPE_HAS_AVX2_PATH
                    // Plain 8-bit rows have been dealt with by now, so 8-bit data reaching the
                    // table lookup is linear light, for which m_Table was filled.
                    if (avx2 && firstColumn >= 0 && firstColumn + count <= picture.width) {
                        const std::size_t at =
                            (rowStart + static_cast<std::size_t>(firstColumn)) * 4;
                        if (raw16) {
                            AddRow16Avx2(picture.rgba16 + at, w, count, sum);
                        } else if (eight) {
                            AddRowTableAvx2(picture.rgba8 + at, w, count, m_Table.data(),
                                            levelsCount, sum);
                        } else {
                            AddRowTableAvx2(picture.rgba16 + at, w, count, m_Table.data(),
                                            levelsCount, sum);
                        }
                        continue;
                    }
#endif
                    // Takes rows that cross the left or right edge, and without vector code also
                    // 16-bit and linear-light rows. Columns are clamped one by one while each
                    // weight stays with its own place: a row starting at column -2 reads 0, 0, 0,
                    // 1.
                    for (int k = 0; k < count; ++k) {
                        const int i = std::clamp(firstColumn + k, 0, picture.width - 1);
                        const std::size_t at = (rowStart + static_cast<std::size_t>(i)) * 4;
                        if (raw8) {
                            AddRowPlain(picture.rgba8 + at, w + k, 1, sum);
                        } else if (raw16) {
                            for (int c = 0; c < 4; ++c) {
                                sum[c] += w[k] * static_cast<float>(picture.rgba16[at + c]);
                            }
                        } else if (eight) {
                            const std::uint8_t* p = picture.rgba8 + at;
                            sum[0] += w[k] * colour[p[0]];
                            sum[1] += w[k] * colour[p[1]];
                            sum[2] += w[k] * colour[p[2]];
                            sum[3] += w[k] * opacity[p[3]];
                        } else {
                            const std::uint16_t* p = picture.rgba16 + at;
                            sum[0] += w[k] * colour[p[0]];
                            sum[1] += w[k] * colour[p[1]];
                            sum[2] += w[k] * colour[p[2]];
                            sum[3] += w[k] * opacity[p[3]];
                        }
                    }
                }
                if (raw8 || raw16) {
                    // Stored values were summed: onto the levels' scale once.
                    for (float& channel : sum) {
                        channel *= storedToLevel;
                    }
                }
                float* out = &m_View[(static_cast<std::size_t>(py) * width + px) * 4];
                // The weights are not normalised beforehand, so dividing by their total keeps a
                // flat area at its own value. Where the total is zero, as for radius 0.4 midway
                // between four centres, the nearest texel is taken instead.
                if (total != 0.0f) {
                    for (int c = 0; c < 4; ++c) {
                        out[c] = sum[c] / total;
                    }
                } else {
                    texels.At(baseX + (a < 0.5f ? 0 : 1), baseY + (b < 0.5f ? 0 : 1), out);
                }
                // The bounds come from the four texels around the sample, whatever the disc's
                // size; k's low bit picks the column and its high bit the row.
                if (strength > 0.0f) {
                    float lo[4] = {2.0f, 2.0f, 2.0f, 2.0f};
                    float hi[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
                    for (int k = 0; k < 4; ++k) {
                        texels.At(baseX + (k & 1), baseY + (k >> 1), texel);
                        for (int c = 0; c < 4; ++c) {
                            lo[c] = std::min(lo[c], texel[c]);
                            hi[c] = std::max(hi[c], texel[c]);
                        }
                    }
                    for (int c = 0; c < 4; ++c) {
                        // Moves the value part of the way to its clamped self: 1.1 with an upper
                        // bound of 1.0 and strength 0.5 becomes 1.05. Alpha is treated like the
                        // colours.
                        out[c] += strength * (std::clamp(out[c], lo[c], hi[c]) - out[c]);
                    }
                }
            }
        }
    };
    // The workers hold references to this call's locals and fill the buffer returned next, so all
    // rows must be done before this comes back.
    RunInInterleavedBands(height, threads, 8, rows);
    return m_View;
}
