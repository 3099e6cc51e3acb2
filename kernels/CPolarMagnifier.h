#pragma once

#include <vector>

#include "CPolarResampler.h"
#include "CSeparableResampler.h"

// A plain (not widened) polar kernel's view computed on the CPU, for views that magnify the
// picture: the few texels such a view reaches are turned once into rows of planar floats (R, G,
// B and A through the levels table, so 8 and 16 bits, gamma and linear light are the same code),
// and each view pixel then weighs each texel row of its disc's square as one vector of eight
// consecutive taps, the weights from the profile at q = (dx^2 + dy^2) / r^2, 0 past the disc.
// What a pixel is, is CPolarResampler's rule: the same disc, profile, edge repetition,
// normalisation and anti-ringing (towards the range of the 2 x 2 texels around the sample), sums
// in single precision. AVX2 where the processor has it, else plain code with the same results to
// float rounding. No GL.
class CPolarMagnifier {
public:
    using Disc = CPolarResampler::Disc;

    // Whether a view of `disc` over a width x height picture reaches few enough texels for this:
    // no more than the view has pixels, and a little more, so a view that shrinks the picture
    // (whose texels this would all convert) is left to CPolarResampler or the GPU.
    static bool Suits(const Disc& disc, int width, int height);

    // The view of u.size() x v.size() pixels as RGBA floats, 1 for the picture's full scale and
    // unclamped, the bottom row first, `threads` workers (at least one) sharing its rows. Empty
    // when the picture or the disc is empty, or the view does not suit. Valid until the next Run.
    const std::vector<float>& Run(const CSeparableResampler::Picture& picture, const Disc& disc,
                                  int threads);

    // Whether this processor runs the vector code (AVX2 and FMA). The plain code is several times
    // slower, slower here than a software rasteriser's polar program.
    static bool HasVectorCode();

    // Takes the plain code even where the processor has AVX2 (for tests of the two).
    void SetVectorised(bool allowed) { m_bVectorAllowed = allowed; }
    // Looks every weight up in the table even where the profile fits a polynomial.
    void SetPolynomial(bool allowed) { m_bPolynomialAllowed = allowed; }
    // Whether the last Run's weights came from the profile's polynomial.
    bool UsedPolynomial() const { return m_bUsedPolynomial; }

private:
    std::vector<float> m_View;
    // The texels the view reaches, each row its R, G, B and A runs one after the other.
    std::vector<float> m_Planes;
    // The profile the table and polynomial were made from; its weights and steps interleaved;
    // its polynomial (ProfilePolynomial), empty where it fits none.
    std::vector<float> m_FittedProfile;
    std::vector<float> m_Table;
    std::vector<float> m_Polynomial;
    // Each view column's (dx - a)^2 / r^2 over the lanes of its square's row.
    std::vector<float> m_Columns;
    std::vector<float> m_Levels;
    std::vector<float> m_AlphaLevels;
    int m_nLevelsCount = 0;
    bool m_bLevelsLinear = false;
    bool m_bVectorAllowed = true;
    bool m_bPolynomialAllowed = true;
    bool m_bUsedPolynomial = false;
};
