#pragma once

#include <span>
#include <string_view>

#include "KernelFunctions.h"

// Every method and kernel the program has, in one table: the seven fixed methods and every entry
// of the kernel family. Parsing, the help texts, the window's lists, the probe, the curve, the
// scores and the tests all read it, so that a new kernel is one row here (and one weight function
// in KernelFunctions where none fits). Plain data, no GL calls and no Qt.

namespace kernels {

enum class KernelKind {
    // The texture unit's own nearest or linear filter.
    FixedFilter,
    // A fixed method's own fragment shader.
    FixedShader,
    // A kernel of the family, drawn by the separable two-pass path.
    Separable,
    // A kernel of the family weighing each texel by its distance from the sample alone, over a
    // disc (any separable entry may be drawn so as well).
    Polar,
};

struct KernelParameter {
    // How the command line and --list-methods name it: "B", "R", "sigma", "beta".
    const char* name;
    // How a caption writes it: "B", "r", "sigma", "beta".
    const char* label;
    double minimum;
    double maximum;
};

// What only the seven fixed methods have.
struct FixedMethod {
    // Their number, 0 to 6, as kernels::InterpolationMethod numbers them.
    int method = -1;
    // The radio button of the method group.
    unsigned buttonId = 0;
    // The shader resource of a fixed shader; 0 for the two filters.
    int shaderResource = 0;
    // The texture's magnification filter while it draws (GL_NEAREST or GL_LINEAR).
    int magFilter = 0;
    // The tile label, in capitals.
    const char16_t* label = nullptr;
    // What the curve plot is labelled ("box (nearest)") and its kernel is called ("box").
    const char* curveCaption = nullptr;
    const char* curveName = nullptr;
};

struct KernelEntry {
    // The command-line name; a family entry with parameters takes them after it, NAME:P1:P2.
    const char* name;
    // What every list, tile, probe and status line calls it: a fixed method's caption ("GLSL
    // CatMull rom Spline"), a family entry's ("Lanczos 3"), which parameters other than the
    // entry's own follow (KernelFamily::Caption).
    const char* caption;
    // One line for --help, --list-methods and the man page.
    const char* description;
    KernelKind kind;
    const KernelFunction* function;
    // Multiplies the function by w(|x| / R); null for none.
    const WindowFunction* window;
    // The function's arguments: fixed for a named kernel, the defaults of its parameters where it
    // has some.
    KernelArgs args;
    // What NAME:P1:P2 sets, in order: args[0], args[1], ...
    std::span<const KernelParameter> parameters;
    // Whether the parameters must all be given (cubic:B:C); else each may be left off from the
    // right and keeps its default.
    bool parametersRequired = false;
    FixedMethod fixed = {};
    // The blur and the anti-ringing strength the entry is drawn with unless told otherwise.
    double blur = 1.0;
    double antiring = 0.0;

    bool IsFixed() const {
        return kind == KernelKind::FixedFilter || kind == KernelKind::FixedShader;
    }
    bool IsPolar() const { return kind == KernelKind::Polar; }
};

// Every entry: the seven fixed methods first, in their number's order, then the family.
std::span<const KernelEntry> KernelTable();
// The entry of that command-line name, or null.
const KernelEntry* FindKernelEntry(std::string_view name);
// The entry of fixed method `method` (0 to 6); null for any other number.
const KernelEntry* FixedKernelEntry(int method);

}  // namespace kernels
