#include "KernelDescription.h"

#include <cmath>

#include "KernelWeights.h"

namespace kernels {

namespace {

// The formulas of the curve plot, written in the same order and grouping as CurveWeight so that
// rounding them to single precision gives the plot's weights (the family's cubic agrees with them
// to well within single precision).

double Box(double x) {
    // 1 at +0.5 and 0 at -0.5, as the nearest sampler decides a halfway sample.
    return (x > -0.5 && x <= 0.5) ? 1.0 : 0.0;
}

double Tent(double x) {
    const double f = std::fabs(x);
    return f < 1.0 ? 1.0 - f : 0.0;
}

double Triangular(double x) {
    if (std::fabs(x) >= 2.0) {
        return 0.0;
    }
    const double q = x * 0.5;
    return q < 0.0 ? q + 1.0 : 1.0 - q;
}

double Bell(double x) {
    const double q = x * 0.5 * 1.5;
    if (q > -1.5 && q <= -0.5) {
        return 0.5 * (q + 1.5) * (q + 1.5);
    }
    if (q > -0.5 && q < 0.5) {
        return 0.75 - q * q;
    }
    if (q >= 0.5 && q < 1.5) {
        return 0.5 * (q - 1.5) * (q - 1.5);
    }
    return 0.0;
}

// The two bicubic methods that are members of the cubic family take their weights from it.
double BSpline(double x) {
    static const KernelFamily kBSpline = KernelFamily::Cubic(1.0, 0.0);
    return kBSpline.Weight(x);
}

double CatmullRom(double x) {
    static const KernelFamily kCatmullRom = KernelFamily::Cubic(0.0, 0.5);
    return kCatmullRom.Weight(x);
}

struct MethodRow {
    int method;
    KernelDescription kernel;
};

}  // namespace

const KernelDescription* FindMethodKernelDescription(int method) {
    // The bell's pieces meet at q = 0.5, that is x = 2/3; every other join is at an integer.
    static const MethodRow kTable[] = {
        {kNearest, {"box (nearest)", 0.5, Box, {}}},
        {kLinear, {"tent (linear)", 1.0, Tent, {}}},
        {kBiLinear, {"tent (linear)", 1.0, Tent, {}}},
        {kBiCubicTriangular, {"triangular", 2.0, Triangular, {}}},
        {kBiCubicBell, {"bell", 2.0, Bell, {2.0 / 3.0}}},
        {kBiCubicBSpline, {"B-spline", 2.0, BSpline, {}}},
        {kBiCubicCatmullRom, {"Catmull-Rom", 2.0, CatmullRom, {}}},
    };
    for (const MethodRow& row : kTable) {
        if (row.method == method) {
            return &row.kernel;
        }
    }
    return nullptr;
}

KernelDescription DescribeFamilyKernel(const KernelFamily& kernel) {
    return {kernel.Name(),
            static_cast<double>(kernel.Support()),
            [kernel](double x) { return kernel.Weight(x); },
            {}};
}

}  // namespace kernels
