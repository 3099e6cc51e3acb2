/*
 * Holds the one list of kernels and answers lookups in it by name or by fixed method. Small
 * helpers fill in the entry for each sort of kernel, and the list is built the first time it is
 * asked for, then only read, so pointers and spans into it stay valid while the program runs.
 * Entries point to the shared function and window records instead of copying them, which lets many
 * names use one function with different arguments. Both lookups scan from the front and return the
 * first match, or null.
 */
#include "KernelTable.h"

#include <vector>
#include "GLHeaders.h"

#include "KernelWeights.h"

namespace kernels {

namespace {

using namespace functions;

// The position in this array is the index into the arguments: B must stay first because the
// cubic's weight reads it from args[0] and C from args[1]. The bounds equal KernelFamily's
// kMinParameter and kMaxParameter and have to change with them.
constexpr KernelParameter kCubicParameters[] = {
    {"B", "B", -1.0, 2.0},
    {"C", "C", -1.0, 2.0},
};
// The same bounds as KernelFamily's kMinLanczosRadius and kMaxLanczosRadius. With the largest blur
// of 4, a radius of 8 would reach 32 texels, twice kMaxSupport, so this range alone does not bound
// the taps.
constexpr KernelParameter kRadius[] = {{"R", "r", 1.0, 8.0}};
// R must come first and beta second: the sinc record takes its radius from args[0], and the Kaiser
// window takes its shape from args[1].
constexpr KernelParameter kKaiserParameters[] = {
    {"R", "r", 1.0, 8.0},
    {"beta", "beta", 0.0, 20.0},
};
// A radius of 4 sigma from 1 to 8.
constexpr KernelParameter kSigma[] = {{"sigma", "sigma", 0.25, 2.0}};

// One constant serves both mitchell and the defaults of cubic, so their arguments are the same
// doubles to the last bit. Names are matched to arguments exactly, and a rounded 0.3333 would
// count as a different kernel.
constexpr double kThird = 1.0 / 3.0;

// The only helper that fills in a FixedMethod. The kind is left to the caller, since some of these
// methods are texture filters and others shaders; window and parameter list stay empty.
KernelEntry Fixed(const char* name, const char* caption, const char* description, KernelKind kind,
                  const KernelFunction& function, KernelArgs args, FixedMethod fixed) {
    return {name, caption, description, kind, &function, nullptr, args, {}, false, fixed};
}

// For a name that stands for one set of arguments: the parameter list is empty, so the values in
// args are final. Argument slots not given are zero, as for the splines, whose weights ignore
// them.
KernelEntry Named(const char* name, const char* caption, const char* description,
                  const KernelFunction& function, KernelArgs args = {},
                  const WindowFunction* window = nullptr) {
    return {name, caption, description, KernelKind::Separable, &function, window, args, {}, false};
}

// Here args holds defaults that a user may replace, one for each parameter and in the same order.
// The entry only refers to the parameter array, which must therefore outlive the table, as the
// constants above do. Required marks an entry whose defaults do not make its bare name usable, as
// with cubic.
KernelEntry WithParameters(const char* name, const char* caption, const char* description,
                           const KernelFunction& function, const WindowFunction* window,
                           KernelArgs defaults, std::span<const KernelParameter> parameters,
                           bool required = false) {
    return {name,     caption,    description, KernelKind::Separable, &function, window,
            defaults, parameters, required};
}

// Kept apart by kind because the weight is taken at the distance d in two dimensions, not as a
// product of two passes. Any function of the distance will do, so the robidoux entries reuse the
// separable cubic.
KernelEntry Polar(const char* name, const char* caption, const char* description,
                  const KernelFunction& function, KernelArgs args,
                  const WindowFunction* window = nullptr, double blur = 1.0,
                  double antiring = 0.0) {
    KernelEntry entry = {name, caption, description, KernelKind::Polar, &function, window,
                         args, {},      false};
    // Blur scales the radius as well as the curve. For ewa_lanczos4sharpest, 4.2411 x 0.8845 is
    // about 3.751, so it reaches 4 texels to a side where the unblurred kernel would need 5.
    entry.blur = blur;
    entry.antiring = antiring;
    return entry;
}

// A local static is built once, on first use, even if several threads ask together, and does not
// depend on the order in which other files set up their globals. Names must be unique, since a
// second entry of the same name could not be found. The order also matters to those who list the
// kernels, so a new entry belongs in its own group.
const std::vector<KernelEntry>& Table() {
    static const std::vector<KernelEntry> table = {
        // The seven fixed methods, in their number's order.
        Fixed("nearest", "OpenGL Nearest",
              "the texture unit's nearest filter: the texel the pixel falls in",
              KernelKind::FixedFilter, kBox, {},
              {kNearest, 1001, 0, GL_NEAREST, u"GL NEAREST", "box (nearest)", "box"}),
        Fixed("linear", "OpenGL Linear", "the texture unit's linear filter over 2 x 2 texels",
              KernelKind::FixedFilter, kTent, {},
              {kLinear, 1002, 0, GL_LINEAR, u"GL BILINEAR", "tent (linear)", "tent"}),
        Fixed("bilinear", "GLSL Bi-Linear", "a shader weighing 2 x 2 texels by the tent",
              KernelKind::FixedShader, kTent, {},
              {kBiLinear, 1003, 130, GL_NEAREST, u"GLSL BILINEAR", "tent (linear)", "tent"}),
        Fixed("triangular", "GLSL Bi-Cubic Triangular",
              "a bicubic shader over 4 x 4 texels with the tent 1 - |x| / 2",
              KernelKind::FixedShader, kTriangular, {},
              {kBiCubicTriangular, 1004, 131, GL_NEAREST, u"GLSL BI-CUBIC TRIANGULAR", "triangular",
               "triangular"}),
        Fixed("bell", "GLSL BiCubic Bell Shaped",
              "a bicubic shader over 4 x 4 texels with a quadratic bell", KernelKind::FixedShader,
              kBell, {},
              {kBiCubicBell, 1006, 132, GL_NEAREST, u"GLSL BI-CUBIC BELL", "bell", "bell"}),
        Fixed("bspline", "GLSL BiCubic BSpline",
              "a bicubic shader with the cubic B-spline (the family's cubic:1:0)",
              KernelKind::FixedShader, kCubic, {1.0, 0.0},
              {kBiCubicBSpline, 1005, 133, GL_NEAREST, u"GLSL BI-CUBIC BSPLINE", "B-spline",
               "B-spline"}),
        Fixed("catmull-rom", "GLSL CatMull rom Spline",
              "a bicubic shader with the Catmull-Rom spline (the family's cubic:0:0.5)",
              KernelKind::FixedShader, kCubic, {0.0, 0.5},
              {kBiCubicCatmullRom, 1007, 134, GL_NEAREST, u"GLSL BI-CUBIC CATMULL", "Catmull-Rom",
               "Catmull-Rom"}),

        // The kernel family: named kernels first, in the menus' order.
        Named("mitchell", "Mitchell", "cubic B = C = 1/3", kCubic, {kThird, kThird}),
        Named("hermite", "Hermite", "cubic B = 0, C = 0", kCubic, {0.0, 0.0}),
        Named("robidoux", "Robidoux", "cubic B = 0.37821575509399867, C = 0.31089212245300067",
              kCubic, {0.37821575509399867, 0.31089212245300067}),
        Named("robidoux-sharp", "Robidoux Sharp",
              "cubic B = 0.2620145123990142, C = 0.3689927438004929", kCubic,
              {0.2620145123990142, 0.3689927438004929}),
        Named("lanczos2", "Lanczos 2", "Lanczos of radius 2: sinc(x) sinc(x / 2)", kSinc, {2.0},
              &kSincWindow),
        Named("lanczos3", "Lanczos 3", "Lanczos of radius 3", kSinc, {3.0}, &kSincWindow),
        Named("lanczos4", "Lanczos 4", "Lanczos of radius 4", kSinc, {4.0}, &kSincWindow),
        Named("spline16", "Spline 16", "the interpolating spline of support 2", kSpline16),
        Named("spline36", "Spline 36", "the interpolating spline of support 3", kSpline36),
        Named("spline64", "Spline 64", "the interpolating spline of support 4", kSpline64),
        Named("mks2013", "MKS 2013", "Magic Kernel Sharp 2013, radius 2.5", kMks2013),
        Named("mks2021", "MKS 2021", "Magic Kernel Sharp 2021, radius 4.5", kMks2021),
        WithParameters("gaussian", "Gaussian", "exp(-x^2 / (2 sigma^2)) over a radius of 4 sigma",
                       kGaussian, nullptr, {0.5}, kSigma),
        WithParameters("lanczos", "Lanczos", "sinc(x) sinc(x / R), any radius R", kSinc,
                       &kSincWindow, {3.0}, kRadius),
        WithParameters("sinc", "Sinc", "sinc(x) cut at R, unwindowed", kSinc, nullptr, {3.0},
                       kRadius),
        WithParameters("hann", "Hann", "sinc(x) with the Hann window 0.5 + 0.5 cos(pi x / R)",
                       kSinc, &kHann, {3.0}, kRadius),
        WithParameters("hamming", "Hamming",
                       "sinc(x) with the Hamming window 0.54 + 0.46 cos(pi x / R)", kSinc,
                       &kHamming, {3.0}, kRadius),
        WithParameters("blackman", "Blackman", "sinc(x) with the Blackman window", kSinc,
                       &kBlackman, {3.0}, kRadius),
        WithParameters("welch", "Welch", "sinc(x) with the Welch window 1 - (x / R)^2", kSinc,
                       &kWelch, {3.0}, kRadius),
        WithParameters("cosine", "Cosine", "sinc(x) with the cosine window cos(pi x / (2 R))",
                       kSinc, &kCosine, {3.0}, kRadius),
        WithParameters("kaiser", "Kaiser", "sinc(x) with the Kaiser window of shape beta", kSinc,
                       &kKaiser, {3.0, 6.33}, kKaiserParameters),
        WithParameters("cubic", "Cubic", "the Mitchell-Netravali cubic, B and C each from -1 to 2",
                       kCubic, nullptr, {kThird, kThird}, kCubicParameters, true),

        // The polar entries: each texel weighed by its distance from the sample, over a disc.
        Polar("ewa_jinc", "EWA Jinc", "polar jinc(d) cut at its third zero", kJinc,
              {kJincZeros[2]}),
        Polar("ewa_lanczos", "EWA Lanczos", "polar jinc(d) jinc(z1 d / R), R jinc's third zero",
              kJinc, {kJincZeros[2]}, &kJincWindow),
        Polar("ewa_lanczossharp", "EWA Lanczos Sharp", "ewa_lanczos with blur 0.98125058372237073",
              kJinc, {kJincZeros[2]}, &kJincWindow, 0.98125058372237073),
        Polar("ewa_lanczos4sharpest", "EWA Lanczos 4 Sharpest",
              "ewa_lanczos to jinc's fourth zero, blur 0.8845, anti-ringing 0.8", kJinc,
              {kJincZeros[3]}, &kJincWindow, 0.88451209326050048, 0.8),
        Polar("ewa_hann", "EWA Hann", "polar jinc(d) with the Hann window over jinc's third zero",
              kJinc, {kJincZeros[2]}, &kHann),
        Polar("ewa_ginseng", "EWA Ginseng", "polar jinc(d) sinc(d / R), R jinc's third zero", kJinc,
              {kJincZeros[2]}, &kSincWindow),
        Polar("ewa_robidoux", "EWA Robidoux", "the robidoux cubic at the distance d, polar", kCubic,
              {0.37821575509399867, 0.31089212245300067}),
        Polar("ewa_robidouxsharp", "EWA Robidoux Sharp",
              "the robidoux-sharp cubic at the distance d, polar", kCubic,
              {0.2620145123990142, 0.3689927438004929}),
    };
    return table;
}

}  // namespace

// The span views the static vector without copying it, so a caller may keep it, and it covers
// fixed, separable and polar entries alike. Code that wants one sort must check each entry's kind.
std::span<const KernelEntry> KernelTable() {
    return Table();
}

// Compares the whole name, case included. A name with arguments such as "cubic:0:0.5" is not
// found; its part before the first colon has to be looked up by itself. The pointer returned
// belongs to the table and must not be freed.
const KernelEntry* FindKernelEntry(std::string_view name) {
    for (const KernelEntry& entry : Table()) {
        if (name == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

const KernelEntry* FixedKernelEntry(int method) {
    for (const KernelEntry& entry : Table()) {
        // Tests IsFixed() first because the other helpers supply no FixedMethod, so the number in
        // their entries means nothing and must not be matched. A number that no fixed method has
        // gives null, which the caller must check.
        if (entry.IsFixed() && entry.fixed.method == method) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace kernels
