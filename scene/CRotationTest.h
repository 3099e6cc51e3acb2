#pragma once

#include <vector>

#include "MethodChoice.h"
#include "RoundTrip.h"

// The cumulative rotation test: a picture rotated N times by 360 / N degrees about its centre
// ((W - 1) / 2, (H - 1) / 2, texel centres at whole numbers) through a method, each pixel of a
// step sampling the previous step at its rotated position through the method's normalised taps
// (edges clamped, float between steps; a polar kernel's over its disc), then the PSNR (peak 1, R, G
// and B unrounded) against the original over the pixels whose centres lie in the central disc of
// diameter 0.8 min(W, H). On the CPU, in rows spread over threads; no GL.
class CRotationTest {
public:
    static constexpr int kDefaultRotations = 15;
    // Fractions the taps are tabulated at; a sample's taps are interpolated linearly between
    // the two nearest (each row adds up to 1, so their blend does too).
    static constexpr int kTableSteps = 4096;

    // The picture's R, G and B from 0 to 1, rows as they are stored.
    explicit CRotationTest(const RoundTrip::Picture& picture);

    void SetRotations(int rotations) { m_nRotations = rotations; }
    int Rotations() const { return m_nRotations; }
    // Threads to spread the rows over; 0 for as many as the machine has.
    void SetThreads(int threads) { m_nThreads = threads; }

    // The PSNR in dB, infinite when the disc comes back unchanged.
    double Psnr(const MethodChoice& method) const;

    // The disc the score is taken over: whether pixel (x, y) counts.
    bool InDisc(int x, int y) const;

private:
    struct PolarTable;
    // One sample of a polar kernel's step: every texel of the disc's square weighed by its
    // distance from (u, v), normalised.
    void PolarSample(const std::vector<float>& previous, double u, double v, double bu, double bv,
                     int taps, int first, const PolarTable& polar, float* out) const;

    int m_nWidth = 0;
    int m_nHeight = 0;
    // Three floats per pixel.
    std::vector<float> m_Original;
    int m_nRotations = kDefaultRotations;
    int m_nThreads = 0;
};
