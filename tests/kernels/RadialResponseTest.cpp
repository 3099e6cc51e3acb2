// The radial (Hankel) response of polar kernels against transforms known in closed form, and the
// two-dimensional response of separable and polar kernels.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CFrequencyResponse.h"
#include "CPlaneResponse.h"
#include "CRadialResponse.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "KernelFunctions.h"

namespace {

using kernels::KernelDescription;

KernelDescription Polar(const char* caption, double support, std::function<double(double)> k) {
    KernelDescription kernel;
    kernel.caption = caption;
    kernel.support = support;
    kernel.weight = std::move(k);
    kernel.polar = true;
    return kernel;
}

// exp(-r^2 / (2 s^2)) transforms to exp(-2 pi^2 s^2 rho^2); cut at 8 s the rest is below 1e-13.
TEST(RadialResponseTest, AGaussiansResponseIsAGaussian) {
    for (const double sigma : {0.4, 0.7, 1.3}) {
        const CRadialResponse response(Polar("gaussian", 8.0 * sigma, [sigma](double r) {
            return std::exp(-r * r / (2.0 * sigma * sigma));
        }));
        EXPECT_NEAR(2.0 * std::numbers::pi * sigma * sigma, response.Volume(), 1e-9) << sigma;
        for (double rho = 0.0; rho <= 1.5; rho += 0.01) {
            const double expected =
                std::exp(-2.0 * std::numbers::pi * std::numbers::pi * sigma * sigma * rho * rho);
            EXPECT_NEAR(expected, response.At(rho), 1e-6) << "sigma " << sigma << " rho " << rho;
        }
    }
}

// The unwindowed jinc is the transform of the disc of radius 1/2 (of height 4 / pi). Cut at R,
// it is that disc smoothed by the cut, in closed form where d/dr J0(a r)^2 = -2 a J0 J1 gives the
// integral: its volume 4 integral of J1(pi r) dr over 0..R = (4 / pi) (1 - J0(pi R)), and at the
// disc's edge, rho = 1/2, H = (1 + J0(pi R)) / 2, which tends to the 1/2 of the disc's edge as R
// grows. Elsewhere the cut transform is checked against a far finer rule.
TEST(RadialResponseTest, TheUnwindowedJincIsTheDiscOfRadiusOneHalf) {
    const auto jinc = [](double r) { return kernels::Jinc(r); };
    for (const double radius : {kernels::kJincZeros[2], 4.0, kernels::kJincZeros[3], 9.5, 16.0}) {
        const CRadialResponse response(Polar("jinc", radius, jinc));
        const double j0 = std::cyl_bessel_j(0.0, std::numbers::pi * radius);
        EXPECT_NEAR(4.0 / std::numbers::pi * (1.0 - j0), response.Volume(), 1e-9) << radius;
        EXPECT_NEAR((1.0 + j0) / 2.0, response.At(0.5), 1e-9) << radius;
        // A trapezoid rule on 100000 steps: the cut kernel's transform, to well below 1e-7.
        const auto fine = [&](double rho) {
            const int steps = 100000;
            const double h = radius / steps;
            double sum = 0.0;
            double volume = 0.0;
            for (int i = 1; i <= steps; ++i) {
                const double r = i * h;
                const double w = (i == steps ? 0.5 : 1.0) * h * jinc(r) * r;
                sum += w * std::cyl_bessel_j(0.0, 2.0 * std::numbers::pi * rho * r);
                volume += w;
            }
            return sum / volume;
        };
        for (const double rho : {0.1, 0.3, 0.7, 1.0}) {
            EXPECT_NEAR(fine(rho), response.At(rho), 1e-7) << "R " << radius << " rho " << rho;
        }
    }
}

// A polar kernel's response is the same along the axis and the diagonal; a separable one's is
// the product of its axes', and differs along the diagonal.
TEST(RadialResponseTest, SeparableKernelsAreAnisotropicAndPolarOnesAreNot) {
    const auto lanczos = kernels::ParseKernelName("lanczos3").kernel;
    ASSERT_TRUE(lanczos);
    const CPlaneResponse separable(kernels::DescribeFamilyKernel(*lanczos));
    const CPlaneResponse polar(kernels::DescribeFamilyKernel(lanczos->WithPolar(true)));
    const CFrequencyResponse line(kernels::DescribeFamilyKernel(*lanczos));
    double anisotropy = 0.0;
    for (double f = 0.0; f <= 1.0; f += 0.05) {
        EXPECT_NEAR(line.At(f), separable.AlongAxis(f), 1e-12);
        const double d = f / std::numbers::sqrt2;
        EXPECT_NEAR(line.At(d) * line.At(d), separable.AlongDiagonal(f), 1e-12);
        EXPECT_NEAR(polar.AlongAxis(f), polar.AlongDiagonal(f), 1e-12);
        anisotropy =
            std::max(anisotropy, std::abs(separable.AlongAxis(f) - separable.AlongDiagonal(f)));
    }
    EXPECT_GT(anisotropy, 0.2);
}

}  // namespace
