#pragma once

#include <cstdint>
#include <vector>

struct SeparableAxisTable;

// The steps the CPU's separable passes are made of, shared by the resampler of a whole picture
// and the one that takes a picture band by band, so that both give the same sums: a picture row
// converted to floats with its edge texels repeated, filtered along the row into the view's
// columns, and filtered rows weighed into a view row. `avx2` takes the vector code (where the
// processor has it, HasAvx2), which sums in another order than the plain code. No GL.
namespace kernels::resample {

// One axis's taps, each pixel's weights in a row of their own.
struct Axis {
    int pixels = 0;
    // An even count, so that the rows can be summed two taps at a time.
    int taps = 0;
    std::vector<int> first;
    std::vector<float> weights;
    int lowest = 0;
    int highest = 0;
};

Axis Repack(const SeparableAxisTable& table);

// Whether the processor runs the AVX2 and FMA code.
bool HasAvx2();

// Row `row` of the picture (4 channels a texel) as floats at line[4 * pad], its edge texels
// repeated `pad` and `lineTexels - pad - width` times beyond it; the decoding forms take R, G and
// B through `decode`, the decoded value of each stored one.
void ConvertRow8(const std::uint8_t* row, int width, int pad, float* line, int lineTexels,
                 bool avx2);
void ConvertRow16(const std::uint16_t* row, int width, int pad, float* line, int lineTexels);
void ConvertRow8Decoding(const std::uint8_t* row, int width, int pad, const float* decode,
                         float* line, int lineTexels);
void ConvertRow16Decoding(const std::uint16_t* row, int width, int pad, const float* decode,
                          float* line, int lineTexels);
// A converted line filtered into the view's columns: columns.pixels RGBA sums at `out`.
void FilterRow(const float* line, const Axis& columns, int pad, float* out, bool avx2);
// out[i] += weight x row[i] for `count` floats.
void AddRow(float weight, const float* row, int count, float* out, bool avx2);

}  // namespace kernels::resample
