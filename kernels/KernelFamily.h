#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KernelTable.h"

// One kernel of the family, as a value: a separable entry of the kernel table (KernelTable) with
// its arguments, and the two parameters every family kernel takes, blur and taper. Plain
// arithmetic in double precision, no GL.

namespace kernels {

enum class FamilyKind {
    Cubic,
    Lanczos,
    Spline16,
    Spline36,
    // Any other function of the table.
    Other,
};

class KernelFamily {
public:
    // The range each cubic parameter may take.
    static constexpr double kMinParameter = -1.0;
    static constexpr double kMaxParameter = 2.0;
    static constexpr int kMinLanczosRadius = 1;
    static constexpr int kMaxLanczosRadius = 8;
    // The widest reach b x R, and so the most taps along one axis.
    static constexpr int kMaxSupport = 16;
    static constexpr int kMaxTaps = 2 * kMaxSupport;
    // The range of blur.
    static constexpr double kMinBlur = 0.1;
    static constexpr double kMaxBlur = 4.0;

    // The default is Catmull-Rom, the cubic B = 0, C = 1/2.
    KernelFamily();

    // The cubic of parameters (b, c), each clamped to [kMinParameter, kMaxParameter].
    static KernelFamily Cubic(double b, double c);
    // Lanczos of radius 1 to 8 (clamped to that range).
    static KernelFamily Lanczos(double radius);
    static KernelFamily Spline16();
    static KernelFamily Spline36();
    // Separable entry `entry` with these arguments (its defaults where it has parameters); each
    // parameter clamped to its range. Null for a fixed method's entry that the family does not
    // draw.
    static std::optional<KernelFamily> FromEntry(const KernelEntry& entry);
    static std::optional<KernelFamily> FromEntry(const KernelEntry& entry, const KernelArgs& args);

    FamilyKind Kind() const;
    const KernelFunction& Function() const { return *m_pFunction; }
    const WindowFunction* Window() const { return m_pWindow; }
    const KernelArgs& Args() const { return m_Args; }
    // The cubic's parameters; 0 for the other kinds.
    double B() const;
    double C() const;

    // Blur b > 0 scales the kernel: k_b(x) = k(x / b) over b x R.
    double Blur() const { return m_fBlur; }
    // Taper 0 <= T < R flattens its top: k(0) for |x| <= T, else k((|x| - T) R / (R - T)).
    double Taper() const { return m_fTaper; }
    // The same kernel blurred, or tapered; each clamped to its range (a taper to just below R).
    KernelFamily WithBlur(double blur) const;
    KernelFamily WithTaper(double taper) const;
    // Drawn polar: each texel weighed k(d) by its distance d from the sample, over the disc of
    // radius Radius(), the weights normalised to sum 1. Jinc is polar alone, whatever `polar`.
    bool Polar() const { return m_bPolar; }
    KernelFamily WithPolar(bool polar) const;
    // The anti-ringing strength s, 0 to 1: a result v becomes v + s (clamp(v, lo, hi) - v), lo
    // and hi the nearest texels' least and greatest values (the 2 x 2 around a polar sample, the
    // two innermost taps of each separable pass).
    double Antiring() const { return m_fAntiring; }
    KernelFamily WithAntiring(double strength) const;
    // The radius R before blur.
    double BaseRadius() const;

    // k(x) = 0 for |x| >= Radius(): b x R.
    double Radius() const;
    // The texels reached on either side of a sample: ceil(Radius()).
    int Support() const;
    // Texels weighed along each axis: 2 x Support().
    int Taps() const { return 2 * Support(); }

    // k(x), x the distance in texels, blur and taper applied.
    double Weight(double x) const;
    // Positive x in (0, Radius()) where the pieces meet, the integers of the unscaled kernel
    // among them, for the frequency response's quadrature.
    std::vector<double> Joins() const;

    // The name the command line knows the kernel by, which ParseKernelName reads back to the same
    // kernel (blur, taper, anti-ringing and polar drawing aside, which the command line sets
    // apart; a named entry whose defaults match them all is preferred): a named entry's name where
    // the arguments are its own exactly ("mitchell", "lanczos3"), else NAME:P1:P2 with the
    // shortest numbers that read back exactly, parameters left at their defaults left off.
    std::string Name() const;
    // The parameters for a label: "B 0.3333 C 0.3333" for a cubic, "r 3" for Lanczos, "sigma
    // 0.5", empty for the splines; then "blur 0.9" and "taper 0.5" where they are not 1 and 0,
    // "antiring 0.5" where it is not 0 and "polar" for a separable entry drawn polar.
    std::string ParameterText() const;
    // What the window calls it: its entry's caption ("Lanczos 3", "Mitchell"), then the
    // parameters where they are not that entry's own, in ParameterText()'s form: "Lanczos r 5",
    // "Kaiser beta 8", "Cubic B 0.3 C 0.3" (the cubic's always; a cubic of a fixed method's
    // parameters is the family's cubic, not that method), "Lanczos 3 blur 1.25 polar".
    std::string Caption() const;
    // Caption() without its parameters: "Lanczos", "Cubic", "Lanczos 3".
    std::string EntryCaption() const;
    // The kernel Name() reads back to: this one with the blur, anti-ringing and polar drawing of
    // the entry it names (no taper).
    KernelFamily NamedDefaults() const;

    // The normalised weights of the Taps() texels around a sample whose position lies a texels
    // (0 <= a < 1) past the texel centre below it: tap t weighs the texel at offset
    // t - Support() + 1, with k(t - Support() + 1 - a) / (sum of those).
    std::vector<double> TapWeights(double a) const;

    bool operator==(const KernelFamily& other) const;

private:
    // Caption()'s entry and whether it is that entry with its own arguments.
    const KernelEntry* CaptionEntry(bool& own) const;
    // Blur, taper, anti-ringing and polar drawing where they are not the named entry's, each
    // after a blank: " blur 0.9 taper 0.5".
    std::string DrawingText() const;

    const KernelFunction* m_pFunction;
    const WindowFunction* m_pWindow = nullptr;
    KernelArgs m_Args{};
    double m_fBlur = 1.0;
    double m_fTaper = 0.0;
    bool m_bPolar = false;
    double m_fAntiring = 0.0;
};

// One name the command line accepts without parameters.
struct KernelPreset {
    const char* name;
    KernelFamily kernel;
};

// The names the command line accepts without parameters, each a different kernel, in the table's
// order: the family's named kernels, its entries with parameters at their defaults ("gaussian",
// "hann"; not "cubic", whose parameters must be given, nor "lanczos", which is lanczos3), then
// the two cubics that are also fixed methods, bspline and catmull-rom (a method table that has
// them as methods of their own should look its own names up first).
const std::vector<KernelPreset>& KernelPresets();

struct KernelParse {
    // Set when the name is good.
    std::optional<KernelFamily> kernel;
    // Otherwise one line naming the bad part, e.g. "cubic:3:0: B must lie between -1 and 2,
    // not 3".
    std::string error;
};

// Reads a name as Name() writes it: a named entry, or NAME:P1:P2 of an entry with parameters.
KernelParse ParseKernelName(std::string_view name);

}  // namespace kernels
