#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The family of separable resampling kernels beyond the seven fixed methods: the
// Mitchell-Netravali cubics with their two parameters, Lanczos of radius 2 to 4 and the
// interpolating splines spline16 and spline36. Plain arithmetic in double precision, no GL.

namespace kernels {

enum class FamilyKind {
    Cubic,
    Lanczos,
    Spline16,
    Spline36,
};

class KernelFamily {
public:
    // The range each cubic parameter may take.
    static constexpr double kMinParameter = -1.0;
    static constexpr double kMaxParameter = 2.0;
    static constexpr int kMinLanczosRadius = 2;
    static constexpr int kMaxLanczosRadius = 4;
    // The widest support, and so the most taps along one axis.
    static constexpr int kMaxSupport = 4;
    static constexpr int kMaxTaps = 2 * kMaxSupport;

    // The default is Catmull-Rom, the cubic B = 0, C = 1/2.
    KernelFamily() = default;

    // The cubic of parameters (b, c), each clamped to [kMinParameter, kMaxParameter].
    static KernelFamily Cubic(double b, double c);
    // Lanczos of radius 2, 3 or 4 (clamped to that range).
    static KernelFamily Lanczos(int radius);
    static KernelFamily Spline16();
    static KernelFamily Spline36();

    FamilyKind Kind() const { return m_Kind; }
    // The cubic's parameters; 0 for the other kinds.
    double B() const { return m_B; }
    double C() const { return m_C; }
    // k(x) is 0 for |x| >= Support().
    int Support() const { return m_nSupport; }
    // Texels weighed along each axis: 2 x Support().
    int Taps() const { return 2 * m_nSupport; }

    // k(x), x the distance in texels.
    double Weight(double x) const;

    // The name the command line knows the kernel by, which ParseKernelName reads back to the same
    // kernel: a preset's name where the parameters are a preset's exactly ("mitchell",
    // "bspline", ...), else "cubic:B:C" with the shortest numbers that read back exactly.
    std::string Name() const;
    // The parameters for a label: "B 0.3333 C 0.3333" for a cubic, "r 3" for Lanczos, empty
    // for the splines.
    std::string ParameterText() const;

    // The normalised weights of the Taps() texels around a sample whose position lies a texels
    // (0 <= a < 1) past the texel centre below it: tap t weighs the texel at offset
    // t - Support() + 1, with k(t - Support() + 1 - a) / (sum of those). Taps past Taps() are 0.
    std::array<double, kMaxTaps> TapWeights(double a) const;

    bool operator==(const KernelFamily& other) const = default;

private:
    FamilyKind m_Kind = FamilyKind::Cubic;
    double m_B = 0.0;
    double m_C = 0.5;
    int m_nSupport = 2;
};

// One name the command line accepts without parameters.
struct KernelPreset {
    const char* name;
    KernelFamily kernel;
};

// mitchell, hermite, robidoux, robidoux-sharp, lanczos2 to lanczos4, spline16, spline36, and the
// two cubics that are also fixed methods, bspline and catmull-rom (a method table that has them
// as methods of their own should look its own names up first).
std::span<const KernelPreset> KernelPresets();

struct KernelParse {
    // Set when the name is good.
    std::optional<KernelFamily> kernel;
    // Otherwise one line naming the bad part, e.g. "cubic:3:0: B must lie between -1 and 2,
    // not 3".
    std::string error;
};

// Reads a name as Name() writes it: a preset, or "cubic:B:C" with B and C numbers from -1 to 2.
KernelParse ParseKernelName(std::string_view name);

}  // namespace kernels
