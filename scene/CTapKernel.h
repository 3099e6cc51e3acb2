#pragma once

#include <functional>
#include <vector>

#include "KernelDescription.h"
#include "MethodChoice.h"

// The taps a method weighs along one axis, as every view of it weighs them: 2 x Support() texels
// around a sample that lies a texels (0 <= a < 1) past the texel centre below it, tap t at offset
// t - Support() + 1 with k(offset - a) divided by the sum of the taps (the family's
// KernelFamily::TapWeights, the fixed methods' table kernels alike). A polar kernel weighs a disc:
// along one axis of a picture that does not change along the other it weighs, at each offset,
// the sum of its disc's column there, the sample on a texel row (the fraction across 0) -
// PolarTapsAt's weights summed over each column. In double, no GL.
class CTapKernel {
public:
    explicit CTapKernel(const MethodChoice& method);
    // A kernel by its description, blur 1.
    explicit CTapKernel(const kernels::KernelDescription& kernel);

    // The texels reached on either side of a sample.
    int Support() const { return m_nSupport; }
    int Taps() const { return 2 * m_nSupport; }
    // The offset of tap t from the texel centre below the sample.
    int Offset(int tap) const { return tap - m_nSupport + 1; }
    bool Polar() const { return m_bPolar; }
    // The family's blur (1 for the fixed methods): the raw taps of a kernel blurred by b add up
    // to about b.
    double Blur() const { return m_dBlur; }

    // k(x), the unnormalised weight at distance x; 0 past the kernel's radius (for a polar
    // kernel, the weight of one texel at that distance).
    double Weight(double x) const;
    // The Taps() weights at fraction a before and after normalising.
    std::vector<double> RawTaps(double a) const;
    std::vector<double> NormalisedTaps(double a) const;

private:
    std::function<double(double)> m_Weight;
    double m_dRadius = 0.0;
    int m_nSupport = 1;
    double m_dBlur = 1.0;
    bool m_bPolar = false;
};
