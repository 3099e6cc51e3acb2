/*
 * Carries out the steps of a separable resize on the CPU, one row at a time. Repack first turns an
 * axis table into weights that lie side by side for each pixel; a picture row is then converted
 * into a padded float line, FilterRow reduces that line to the view's columns, and AddRow gathers
 * filtered rows into a view row. The padding lets the filter read beyond the picture's edges
 * without testing for them. The functions keep no state between calls apart from the remembered
 * processor check, and the caller owns the buffers and chooses between the plain and the vector
 * code.
 */
#include "ResampleRows.h"

#include <algorithm>

#include "SeparableAxisTable.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined on x86 alone; elsewhere the name is unknown to the preprocessor and counts as 0 in the
// #if lines below. The vector functions carry their own target attribute, so the rest of the file
// needs no AVX2 compiler flags.
#define TEXELSCOPE_HAS_AVX2_PATH 1
#endif

namespace kernels::resample {

namespace {
// Row `row` of the picture as floats at line[4 * pad], its edge texels repeated `pad` and
// `line.size() / 4 - pad - width` times beyond it.
template <typename Sample>
void ConvertRowPlain(const Sample* row, int width, int pad, float* line, int lineTexels) {
    // With width 3, pad 2 and 8 line texels, the row fills texels 2 to 4, texels 0 and 1 repeat
    // the first and 5 to 7 the last. The width must be at least 1, since the repeats copy a
    // converted texel, and the line must hold 4 x lineTexels floats.
    for (int i = 0; i < 4 * width; ++i) {
        line[4 * pad + i] = static_cast<float>(row[i]);
    }
    for (int t = 0; t < pad; ++t) {
        std::copy(line + 4 * pad, line + 4 * pad + 4, line + 4 * t);
    }
    for (int t = pad + width; t < lineTexels; ++t) {
        std::copy(line + 4 * (pad + width - 1), line + 4 * (pad + width), line + 4 * t);
    }
}

// The same, R, G and B through `decode`, the decoded value of each stored one.
template <typename Sample>
void ConvertRowDecoding(const Sample* row, int width, int pad, const float* decode, float* line,
                        int lineTexels) {
    float* to = line + 4 * pad;
    for (int i = 0; i < 4 * width; i += 4) {
        // The stored value is itself the index, so the table needs an entry for each value the row
        // can hold. Alpha skips the table and keeps its stored number.
        to[i] = decode[row[i]];
        to[i + 1] = decode[row[i + 1]];
        to[i + 2] = decode[row[i + 2]];
        to[i + 3] = static_cast<float>(row[i + 3]);
    }
    for (int t = 0; t < pad; ++t) {
        std::copy(to, to + 4, line + 4 * t);
    }
    for (int t = pad + width; t < lineTexels; ++t) {
        std::copy(to + 4 * (width - 1), to + 4 * width, line + 4 * t);
    }
}

// A pixel's first texel may be negative: first = -3 with pad 4 starts reading at line texel 1. The
// pad must therefore be at least -columns.lowest, and the line must reach past texel
// columns.highest + pad, because nothing here checks the range.
void FilterRowPlain(const float* line, const Axis& columns, int pad, float* out) {
    for (int x = 0; x < columns.pixels; ++x) {
        const float* w = &columns.weights[static_cast<std::size_t>(x) * columns.taps];
        const float* texel = line + 4 * (columns.first[x] + pad);
        float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (int t = 0; t < columns.taps; ++t) {
            for (int c = 0; c < 4; ++c) {
                sum[c] += w[t] * texel[4 * t + c];
            }
        }
        std::copy(sum, sum + 4, out + 4 * x);
    }
}

// Adds to what is there, so the output row has to be zeroed before the first row of a sum.
void AddRowPlain(float weight, const float* row, int count, float* out) {
    for (int i = 0; i < count; ++i) {
        out[i] += weight * row[i];
    }
}

#if TEXELSCOPE_HAS_AVX2_PATH
// Loads exactly 8 bytes a round and leaves the remainder to the scalar loop, so it does not read
// past the row. Three texels make 12 channels: one vector of 8, then 4 single values.
__attribute__((target("avx2,fma"))) void ConvertRow8Avx2(const std::uint8_t* row, int width,
                                                         int pad, float* line, int lineTexels) {
    const int count = 4 * width;
    float* to = line + 4 * pad;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i));
        _mm256_storeu_ps(to + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)));
    }
    for (; i < count; ++i) {
        to[i] = static_cast<float>(row[i]);
    }
    for (int t = 0; t < pad; ++t) {
        std::copy(to, to + 4, line + 4 * t);
    }
    for (int t = pad + width; t < lineTexels; ++t) {
        std::copy(to + 4 * (width - 1), to + 4 * width, line + 4 * t);
    }
}

// Two taps (eight floats) an instruction, in four sums so that the additions overlap; each pair
// of weights is spread over its two texels' channels by one permutation.
__attribute__((target("avx2,fma"))) void FilterRowAvx2(const float* line, const Axis& columns,
                                                       int pad, float* out) {
    // Each index list repeats two neighbouring weights four times, so that one weight meets the R,
    // G, B and A of its texel. `low` serves taps 0 and 1 of a group of eight, `fourth` taps 6 and
    // 7.
    const __m256i low = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256i high = _mm256_setr_epi32(2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i third = _mm256_setr_epi32(4, 4, 4, 4, 5, 5, 5, 5);
    const __m256i fourth = _mm256_setr_epi32(6, 6, 6, 6, 7, 7, 7, 7);
    for (int x = 0; x < columns.pixels; ++x) {
        const float* w = &columns.weights[static_cast<std::size_t>(x) * columns.taps];
        const float* texel = line + 4 * (columns.first[x] + pad);
        __m256 s0 = _mm256_setzero_ps();
        __m256 s1 = _mm256_setzero_ps();
        __m256 s2 = _mm256_setzero_ps();
        __m256 s3 = _mm256_setzero_ps();
        int t = 0;
        for (; t + 8 <= columns.taps; t += 8) {
            const __m256 eight = _mm256_loadu_ps(w + t);
            const float* at = texel + 4 * t;
            s0 = _mm256_fmadd_ps(_mm256_permutevar8x32_ps(eight, low), _mm256_loadu_ps(at), s0);
            s1 =
                _mm256_fmadd_ps(_mm256_permutevar8x32_ps(eight, high), _mm256_loadu_ps(at + 8), s1);
            s2 = _mm256_fmadd_ps(_mm256_permutevar8x32_ps(eight, third), _mm256_loadu_ps(at + 16),
                                 s2);
            s3 = _mm256_fmadd_ps(_mm256_permutevar8x32_ps(eight, fourth), _mm256_loadu_ps(at + 24),
                                 s3);
        }
        // What is left goes two taps at a time: 14 taps are one round of eight and three pairs.
        // This relies on the even count that Repack makes; with an odd one, w[t + 1] would be the
        // next pixel's weight, or lie past the array for the last pixel.
        for (; t < columns.taps; t += 2) {
            const __m256 pair = _mm256_setr_m128(_mm_set1_ps(w[t]), _mm_set1_ps(w[t + 1]));
            s0 = _mm256_fmadd_ps(pair, _mm256_loadu_ps(texel + 4 * t), s0);
        }
        // After the four sums are joined, the lower half holds the even taps' RGBA and the upper
        // half the odd taps'; adding the halves gives the pixel.
        const __m256 sum = _mm256_add_ps(_mm256_add_ps(s0, s1), _mm256_add_ps(s2, s3));
        _mm_storeu_ps(out + 4 * x,
                      _mm_add_ps(_mm256_castps256_ps128(sum), _mm256_extractf128_ps(sum, 1)));
    }
}

// The loads and stores are unaligned ones, so neither row needs a special address.
__attribute__((target("avx2,fma"))) void AddRowAvx2(float weight, const float* row, int count,
                                                    float* out) {
    const __m256 w = _mm256_set1_ps(weight);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        _mm256_storeu_ps(out + i,
                         _mm256_fmadd_ps(w, _mm256_loadu_ps(row + i), _mm256_loadu_ps(out + i)));
    }
    for (; i < count; ++i) {
        out[i] += weight * row[i];
    }
}
#endif

}  // namespace

// Drops the trailing taps that weigh nothing for every pixel and lays out the rest pixel by pixel,
// where the table spreads a pixel's weights over separate rows.
Axis Repack(const SeparableAxisTable& table) {
    Axis axis;
    axis.pixels = table.pixels;
    const int stored = table.groups * 4;
    // The tables round the taps up to groups of four; the trailing taps weigh nothing anywhere.
    int used = 0;
    // `used` only grows: each pixel is searched from its last stored tap down to the count reached
    // so far. If pixel 0 ends at tap 4 and pixel 1 at tap 6, `used` goes to 5 and then to 7.
    for (int pixel = 0; pixel < table.pixels; ++pixel) {
        for (int tap = stored - 1; tap >= used; --tap) {
            if (table.Weight(pixel, tap) != 0.0f) {
                used = tap + 1;
                break;
            }
        }
    }
    // Rounds 7 up to 8, and takes 2 taps even if no weight differs from 0. An added tap weighs 0
    // but is still read by the filter.
    axis.taps = std::max(2, used + (used % 2));
    axis.first.resize(static_cast<std::size_t>(axis.pixels));
    axis.weights.assign(static_cast<std::size_t>(axis.pixels) * axis.taps, 0.0f);
    for (int pixel = 0; pixel < axis.pixels; ++pixel) {
        const int first = table.First(pixel);
        axis.first[pixel] = first;
        // The smaller count keeps the read inside a table without any groups; the weights not
        // copied stay 0.
        for (int tap = 0; tap < std::min(axis.taps, stored); ++tap) {
            axis.weights[static_cast<std::size_t>(pixel) * axis.taps + tap] =
                table.Weight(pixel, tap);
        }
        // These bounds include the taps of weight 0 within the row, because the filter reads their
        // texels too and the line must cover them. Without pixels both stay 0.
        axis.lowest = pixel == 0 ? first : std::min(axis.lowest, first);
        axis.highest =
            pixel == 0 ? first + axis.taps - 1 : std::max(axis.highest, first + axis.taps - 1);
    }
    return axis;
}

bool HasAvx2() {
#if TEXELSCOPE_HAS_AVX2_PATH
    // Asked once and remembered; the language makes this first initialisation safe across threads.
    // Both features are needed, since the filters use fused multiply-adds.
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
#else
    return false;
#endif
}

// `avx2` is the caller's promise that HasAvx2 returned true; it is not checked again here, and a
// processor without the instructions would fault on them. Where the vector code is not built the
// flag has no effect.
void ConvertRow8(const std::uint8_t* row, int width, int pad, float* line, int lineTexels,
                 bool avx2) {
#if TEXELSCOPE_HAS_AVX2_PATH
    if (avx2) {
        ConvertRow8Avx2(row, width, pad, line, lineTexels);
        return;
    }
#endif
    (void)avx2;
    ConvertRowPlain(row, width, pad, line, lineTexels);
}

// There is no vector form for 16-bit rows, hence no flag.
void ConvertRow16(const std::uint16_t* row, int width, int pad, float* line, int lineTexels) {
    ConvertRowPlain(row, width, pad, line, lineTexels);
}

// 256 decoded values cover any 8-bit row.
void ConvertRow8Decoding(const std::uint8_t* row, int width, int pad, const float* decode,
                         float* line, int lineTexels) {
    ConvertRowDecoding(row, width, pad, decode, line, lineTexels);
}

// The table must reach the highest stored value; 65536 entries cover the full 16-bit range.
void ConvertRow16Decoding(const std::uint16_t* row, int width, int pad, const float* decode,
                          float* line, int lineTexels) {
    ConvertRowDecoding(row, width, pad, decode, line, lineTexels);
}

// The two paths add in different orders and round differently, so results that must match to the
// bit need the same flag throughout.
void FilterRow(const float* line, const Axis& columns, int pad, float* out, bool avx2) {
#if TEXELSCOPE_HAS_AVX2_PATH
    if (avx2) {
        FilterRowAvx2(line, columns, pad, out);
        return;
    }
#endif
    (void)avx2;
    FilterRowPlain(line, columns, pad, out);
}

// `count` is in floats, not texels: a row from FilterRow has 4 x columns.pixels of them.
void AddRow(float weight, const float* row, int count, float* out, bool avx2) {
#if TEXELSCOPE_HAS_AVX2_PATH
    if (avx2) {
        AddRowAvx2(weight, row, count, out);
        return;
    }
#endif
    (void)avx2;
    AddRowPlain(weight, row, count, out);
}

}  // namespace kernels::resample
