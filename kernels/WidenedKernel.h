#pragma once

#include <functional>
#include <vector>

// A kernel widened for minification, as resize libraries widen theirs: where one view pixel spans
// f > 1 texels along an axis, the kernel is stretched by f (weights k(d / f), support r x f) and
// its weights normalised to sum 1, so that it averages what the pixel covers instead of sampling
// it. Where f <= 1 it is the kernel itself. Plain arithmetic in double precision, no GL.

namespace kernels {

struct KernelDescription;

// The taps along one axis around one sample.
struct WidenedTaps {
    // The texel the first weight belongs to; the others follow it, one texel each.
    int first = 0;
    // Normalised; Taps() of them.
    std::vector<double> weights;
};

class WidenedKernel {
public:
    // Taps along one axis are never more than this; a larger factor is clamped so that they fit.
    static constexpr int kMaxTaps = 256;

    WidenedKernel() = default;
    // `weight` is k(x), 0 for |x| >= support; `factor` the texels per view pixel.
    WidenedKernel(std::function<double(double)> weight, double support, double factor);
    WidenedKernel(const KernelDescription& kernel, double factor);

    // The factor the kernel is widened by: at least 1, at most what kMaxTaps allows.
    double Factor() const { return m_fFactor; }
    // The widened support r x f.
    double Radius() const { return m_fSupport * m_fFactor; }
    // Texels weighed along the axis: 2 ceil(r x f).
    int Taps() const { return m_nTaps; }
    // k(d / f), not normalised.
    double Weight(double distance) const;

    // The taps around a sample at texel position u (texel centres at the integers, so u = s W -
    // 0.5): texels floor(u) - ceil(r f) + 1 to floor(u) + ceil(r f), weighed k((i - u) / f) /
    // (sum of those). A sample whose weights all vanish takes its nearest texel.
    WidenedTaps At(double u) const;

private:
    std::function<double(double)> m_Weight;
    double m_fSupport = 0.0;
    double m_fFactor = 1.0;
    int m_nTaps = 0;
};

}  // namespace kernels
