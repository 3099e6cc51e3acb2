#pragma once

#include <vector>

#include "CSeparableResampler.h"

// A polar kernel's view computed on the CPU, for the prefilter's widened discs: a view that
// shrinks a large picture weighs hundreds of texels a pixel, which a software rasteriser gathers
// one by one, where here each worker walks the disc's rows of contiguous texels. Each view pixel
// at texel position (u[column], v[row]) weighs the texels whose centres lie within `radius` by
// the profile's weight at q = (d / radius)^2 (CPolarProgram::Profile: kProfileSize entries of
// the weight and the step to the next), normalised to sum 1; texels beyond the picture repeat
// its edge; a strength above 0 pulls each channel towards the range of the 2 x 2 texels around
// the sample. Sums in single precision, as on the GPU; AVX2 where the processor has it, for 8 and
// 16 bits, gamma and linear light. No GL.
class CPolarResampler {
public:
    struct Disc {
        // Each view column's and row's texel position.
        std::vector<float> u;
        std::vector<float> v;
        double radius = 0.0;
        // The profile, RGBA entries: the weight, the step to the next.
        const std::vector<float>* profile = nullptr;
        double antiring = 0.0;
    };

    // The view of u.size() x v.size() pixels as RGBA floats, 1 for the picture's full scale and
    // unclamped, the bottom row first, `threads` workers (at least one) sharing its rows. Empty
    // when the picture or the disc is empty. Valid until the next Run.
    const std::vector<float>& Run(const CSeparableResampler::Picture& picture, const Disc& disc,
                                  int threads);

    // Takes the plain code even where the processor has AVX2 (for tests of the two).
    void SetVectorised(bool allowed) { m_bVectorAllowed = allowed; }
    // Looks every weight up in the table even where the profile fits a polynomial.
    void SetPolynomial(bool allowed) { m_bPolynomialAllowed = allowed; }

private:
    std::vector<float> m_View;
    // Linear light: the colour's levels, then alpha's, as the vector code looks them up.
    std::vector<float> m_Table;
    bool m_bVectorAllowed = true;
    bool m_bPolynomialAllowed = true;
    // The profile the polynomial was fitted to, and the polynomial (empty: none fits).
    std::vector<float> m_FittedProfile;
    std::vector<float> m_Polynomial;
    // Each 8- or 16-bit value as weighed: decoded from sRGB in linear light, scaled to 1.
    std::vector<float> m_Levels8;
    std::vector<float> m_Levels16;
    bool m_bLinear8 = false;
    bool m_bLinear16 = false;
};
