#pragma once

#include <array>
#include <vector>

// The structural similarity index of Wang, Bovik, Sheikh and Simoncelli (2004) of pictures
// against one reference: an 11 x 11 Gaussian window of sigma 1.5 (normalised to sum 1) slid over
// every position where it lies wholly inside the picture, K1 = 0.01 and K2 = 0.03 for values in
// [0, 1] (L = 1), the mean over the positions for each of R, G and B, averaged over the three.
// The reference's own window sums are worked out once, so that many pictures are compared with it
// at the cost of theirs alone. Plain arithmetic, no GL.
class CSsimReference {
public:
    static constexpr int kWindow = 11;
    static constexpr double kSigma = 1.5;
    static constexpr double kK1 = 0.01;
    static constexpr double kK2 = 0.03;

    // One plane per channel, R G B, of width x height values each, rows packed.
    using Planes = std::array<std::vector<float>, 3>;

    CSsimReference(const Planes& reference, int width, int height, int threads);

    // Whether the pictures are large enough for one window; the index is NaN otherwise.
    bool Defined() const { return m_nWidth >= kWindow && m_nHeight >= kWindow; }
    // The index of `picture` (of the reference's size) against the reference.
    double Index(const Planes& picture, int threads) const;

    // The window's weights along one axis, normalised to sum 1.
    static std::array<double, kWindow> Weights();

private:
    const Planes& m_Reference;
    int m_nWidth;
    int m_nHeight;
    // Over the valid positions, (width - 10) x (height - 10): each channel's window mean of the
    // reference and of its square.
    std::array<std::vector<float>, 3> m_Mean;
    std::array<std::vector<float>, 3> m_MeanSquare;
};
