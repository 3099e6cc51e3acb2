#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "GLHeaders.h"
#include "KernelDescription.h"
#include "KernelFamily.h"

// One method a view can be drawn with: one of the seven fixed methods (numbered as
// InterpolationType numbers them, with their own shaders or fixed-function filters), or a kernel
// of the family (kernels::KernelFamily, drawn by CSeparableProgram). Everything that lets the
// user pick a method (the single view, All In One's tiles, the comparison, the probe, the score,
// the command line) holds one of these, so a family kernel goes wherever a method goes.
//
// The seven come first wherever a name is read: "bspline" and "catmull-rom" are the fixed
// methods with their own shaders; the family cubics with the same parameters are written
// "cubic:1:0" and "cubic:0:0.5". Plain C++, no GL calls.
//
// A third kind, the reference (another program's resize of the picture, loaded in the window), is
// no method at all: its views show the reference's own pixels as blocks over the same region. It
// goes where a view is chosen (the comparison, All In One's tiles) and nowhere a kernel is needed;
// IsFixed() and IsFamily() are both false for it.
class MethodChoice {
public:
    // Type() of a family kernel.
    static constexpr int kFamily = -1;
    // Type() of the reference.
    static constexpr int kReference = -2;

    // "OpenGL Linear", the start-up method.
    MethodChoice() = default;
    // Fixed method `type`, 0 to 6. Implicit, so that code written for the seven method
    // numbers reads on.
    MethodChoice(int type) : m_nType(type) {}
    // A family kernel.
    explicit MethodChoice(const kernels::KernelFamily& kernel)
        : m_nType(kFamily), m_Kernel(kernel) {}

    static MethodChoice Fixed(int type) { return MethodChoice(type); }
    static MethodChoice Family(const kernels::KernelFamily& kernel) { return MethodChoice(kernel); }
    static MethodChoice Reference() { return MethodChoice(kReference); }

    bool IsFamily() const { return m_nType == kFamily; }
    bool IsFixed() const { return m_nType >= 0; }
    bool IsReference() const { return m_nType == kReference; }
    // 0 to 6 for a fixed method, kFamily for a family kernel, kReference for the reference.
    int Type() const { return m_nType; }
    // The family kernel; meaningless (the default kernel) for a fixed method.
    const kernels::KernelFamily& Kernel() const { return m_Kernel; }

    // The name the command line knows it by, which ParseMethod reads back to the same method:
    // a fixed method's commandName ("catmull-rom"), a family preset's name ("lanczos3"), else
    // "cubic:B:C". A family cubic with a fixed method's parameters is written "cubic:B:C" too, so
    // that it never reads back as the fixed method. The reference: "reference", which only
    // ParseMethodKey reads (the command line has no such method).
    std::string Name() const;
    // Name(), then what a family kernel draws otherwise than its name alone reads back to: "polar"
    // (or "separable"), its blur, a taper that is not 0 and its anti-ringing strength, with the
    // shortest numbers that read back exactly: "lanczos3 polar blur 1.5 taper 0.5 antiring 0.5".
    // The window's lists and its settings know a method by this one text, which ParseMethodKey
    // reads back.
    std::string Key() const;
    // The parameters of a family kernel for a label ("B 0.3333 C 0.3333", "r 3"); empty for the
    // splines and the fixed methods.
    std::string ParameterText() const;
    // What the window calls it wherever it names it: a fixed method's caption ("GLSL CatMull rom
    // Spline"); a family kernel's caption with the parameters that are not its entry's own,
    // "Lanczos 3", "Lanczos r 5", "Cubic B 0.3 C 0.3", "Lanczos 3 blur 1.25"
    // (kernels::KernelFamily::Caption); "Reference" for the reference.
    std::string Caption() const;
    // A tile's label, in capitals as the table's are: a fixed method's table label ("GLSL BI-CUBIC
    // CATMULL"); a family kernel's caption in capitals, "LANCZOS 3", "CUBIC B 0.3 C 0.3".
    std::u16string Label() const;
    // The label without the parameters where Label() is too wide for a tile: the entry's caption
    // in capitals for a family kernel ("ROBIDOUX SHARP"); a fixed method's Label().
    std::u16string ShortLabel() const;

    // The shader resource of a fixed shader method; 0 for the fixed-function methods and the
    // family, which are built otherwise.
    int ShaderResource() const;
    // The texture's magnification filter while this method draws: the fixed method's own; nearest
    // for the family, whose programs fetch single texels, and for the reference, shown as blocks.
    GLint MagFilter() const;
    // Its kernel for the curve plot, the frequency response and the sampled tables; the
    // reference's is the empty description (no kernel).
    kernels::KernelDescription Description() const;

    bool operator==(const MethodChoice& other) const;

private:
    int m_nType = 1;
    kernels::KernelFamily m_Kernel;
};

// Name(), for test messages.
std::ostream& operator<<(std::ostream& stream, const MethodChoice& method);

struct MethodParse {
    // Set when the name is good.
    std::optional<MethodChoice> method;
    // Otherwise one line naming the bad part: "unknown method 'NAME'", or ParseKernelName's text
    // for a family name with bad parameters ("kernel 'cubic:3:0': B must lie between -1 and 2,
    // not 3").
    std::string error;
};

// Reads Key() back (and so any Name()): a name, then "polar" or "separable", "blur X", "taper T"
// and "antiring S" for a family kernel; "reference" is the reference.
MethodParse ParseMethodKey(std::string_view key);

// Reads a method name as Name() writes it: the seven fixed methods' commandNames first, then
// kernels::ParseKernelName. "all" is no method: it is the command line's All In One.
MethodParse ParseMethod(std::string_view name);

// The methods a menu offers, in order: the seven fixed methods, then the family presets that are
// not among them (mitchell, hermite, robidoux, robidoux-sharp, lanczos2 to 4, spline16, spline36).
std::span<const MethodChoice> MethodPresets();

// All In One's seven tiles, left to right and top to bottom from the lower-left tile.
using TileSet = std::array<MethodChoice, 7>;
// The seven fixed methods in their order, All In One's default.
const TileSet& DefaultTiles();
