/*
 * Turns a method choice into its texts, labels and drawing properties, and reads the texts back.
 * Most members branch on the three kinds: a fixed method answers from the InterpolationType table,
 * a family kernel from its KernelFamily, and the reference with constants or empty values. Name
 * and Key are the writing side, ParseMethod and ParseMethodKey the reading side, and the two must
 * change together, since a key is expected to survive the round trip. Fixed names take precedence
 * in reading, which is why writing has to avoid them for family kernels.
 */
#include "MethodChoice.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "InterpolationType.h"

namespace {

// The shortest text that reads back as exactly `value`.
std::string ShortestText(double value) {
    char buffer[64];
    // Without a format argument to_chars picks the shortest round-trip form, at most 24 characters
    // for a double, so the buffer cannot run out. It writes no terminator, hence the string is
    // built from the end pointer.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool IsFixedName(std::string_view name) {
    for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
        if (name == info.commandName) {
            return true;
        }
    }
    return false;
}

// In capitals, as the table's labels are: the tile labels sit on the tile's lowest rows, where
// a descender would reach into the tile below. Names and parameters are ASCII.
std::u16string LabelText(const std::string& text) {
    std::u16string label;
    for (const char c : text) {
        label.push_back(c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 'a' + 'A')
                                             : static_cast<char16_t>(c));
    }
    return label;
}

// Shared by Name and ParseMethodKey, so that what one writes the other recognises.
constexpr std::string_view kReferenceName = "reference";

}  // namespace

std::string MethodChoice::Name() const {
    if (IsReference()) {
        return std::string(kReferenceName);
    }
    if (IsFixed()) {
        return InterpolationType::Info(m_nType).commandName;
    }
    std::string name = m_Kernel.Name();
    // ParseMethod searches the fixed table first, so a family kernel written under such a name
    // would come back as the fixed method. Spelling out B and C sends it to the kernel parser
    // instead.
    if (IsFixedName(name)) {
        name = "cubic:" + ShortestText(m_Kernel.B()) + ":" + ShortestText(m_Kernel.C());
    }
    return name;
}

std::string MethodChoice::Key() const {
    std::string key = Name();
    if (IsFamily()) {
        // What the name reads back to by itself goes unsaid.
        const kernels::KernelFamily defaults = ParseMethod(key).method.value_or(*this).Kernel();
        if (m_Kernel.Polar() != defaults.Polar()) {
            key += m_Kernel.Polar() ? " polar" : " separable";
        }
        if (m_Kernel.Blur() != defaults.Blur()) {
            key += " blur " + ShortestText(m_Kernel.Blur());
        }
        // Taper is held against 0 itself, not against the named kernel.
        if (m_Kernel.Taper() != 0.0) {
            key += " taper " + ShortestText(m_Kernel.Taper());
        }
        if (m_Kernel.Antiring() != defaults.Antiring()) {
            key += " antiring " + ShortestText(m_Kernel.Antiring());
        }
    }
    return key;
}

std::string MethodChoice::ParameterText() const {
    return IsFamily() ? m_Kernel.ParameterText() : std::string();
}

std::u16string MethodChoice::Label() const {
    if (IsFixed()) {
        return InterpolationType::Info(m_nType).label;
    }
    // The reference comes this way too and is labelled "REFERENCE".
    return LabelText(Caption());
}

std::u16string MethodChoice::ShortLabel() const {
    return IsFamily() ? LabelText(m_Kernel.EntryCaption()) : Label();
}

std::string MethodChoice::Caption() const {
    // Tested first, because the reference is not fixed either and would otherwise be captioned
    // with the default kernel it carries.
    if (IsReference()) {
        return "Reference";
    }
    return IsFixed() ? InterpolationType::Info(m_nType).caption : m_Kernel.Caption();
}

int MethodChoice::ShaderResource() const {
    return IsFixed() ? InterpolationType::Info(m_nType).shaderResource : 0;
}

GLint MethodChoice::MagFilter() const {
    return IsFixed() ? InterpolationType::Info(m_nType).singleViewFilter : GL_NEAREST;
}

kernels::KernelDescription MethodChoice::Description() const {
    if (IsFamily()) {
        return kernels::DescribeFamilyKernel(m_Kernel);
    }
    if (IsReference()) {
        return {};
    }
    // A fixed method for which the lookup finds no kernel gets the same empty description as the
    // reference.
    const kernels::KernelDescription* description = kernels::FindMethodKernelDescription(m_nType);
    return description != nullptr ? *description : kernels::KernelDescription{};
}

bool MethodChoice::operator==(const MethodChoice& other) const {
    if (m_nType != other.m_nType) {
        return false;
    }
    // The kernel counts only for the family; for the other kinds the type alone decides.
    return !IsFamily() || m_Kernel == other.m_Kernel;
}

std::ostream& operator<<(std::ostream& stream, const MethodChoice& method) {
    return stream << method.Name();
}

MethodParse ParseMethod(std::string_view name) {
    MethodParse parse;
    for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
        if (name == info.commandName) {
            parse.method = MethodChoice(info.type);
            return parse;
        }
    }
    // The test below relies on the opening words of ParseKernelName's error. If that wording
    // changes, a name that is neither kind is reported as a bad kernel instead of an unknown
    // method.
    kernels::KernelParse kernel = kernels::ParseKernelName(name);
    if (kernel.kernel) {
        parse.method = MethodChoice(*kernel.kernel);
    } else if (kernel.error.starts_with("unknown kernel ")) {
        // Neither a fixed method nor a kernel of the family.
        parse.error = "unknown method '" + std::string(name) + "'";
    } else {
        parse.error = kernel.error;
    }
    return parse;
}

MethodParse ParseMethodKey(std::string_view key) {
    if (key == kReferenceName) {
        return {MethodChoice::Reference(), {}};
    }
    const std::size_t space = key.find(' ');
    MethodParse parse = ParseMethod(key.substr(0, space));
    // A key without a blank is a bare name, and a bad name keeps ParseMethod's more precise error.
    if (!parse.method || space == std::string_view::npos) {
        return parse;
    }
    kernels::KernelFamily kernel = parse.method->Kernel();
    std::string_view rest = key.substr(space + 1);
    // Options may come in any order, and a repeated one is applied again over the earlier. A fixed
    // method never enters the loop, so one followed by a blank is refused below.
    while (parse.method->IsFamily() && !rest.empty()) {
        const std::size_t split = rest.find(' ');
        const std::string_view what = rest.substr(0, split);
        if (what == "polar" || what == "separable") {
            kernel = kernel.WithPolar(what == "polar");
            rest = split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);
            continue;
        }
        // The number runs to the next blank or the end. In "blur 1.5 taper 0.5" split is 4 and end
        // is 8, so the number is "1.5" and the rest "taper 0.5".
        const std::size_t end =
            split == std::string_view::npos ? rest.size() : rest.find(' ', split + 1);
        const std::string_view number = split == std::string_view::npos
                                            ? std::string_view()
                                            : rest.substr(split + 1, end - split - 1);
        double value = 0.0;
        const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
        // The whole text must be consumed, so "1.5x" is refused, as is an option word without a
        // number. Breaking off leaves the rest non-empty, and that is what reports the error after
        // the loop.
        if (number.empty() || read.ec != std::errc() || read.ptr != number.data() + number.size() ||
            (what != "blur" && what != "taper" && what != "antiring")) {
            break;
        }
        kernel = what == "blur"    ? kernel.WithBlur(value)
                 : what == "taper" ? kernel.WithTaper(value)
                                   : kernel.WithAntiring(value);
        rest = end >= rest.size() ? std::string_view() : rest.substr(end + 1);
    }
    if (!parse.method->IsFamily() || !rest.empty()) {
        return {std::nullopt, "unknown method '" + std::string(key) + "'"};
    }
    parse.method = MethodChoice(kernel);
    return parse;
}

std::span<const MethodChoice> MethodPresets() {
    // Built on the first call and kept for the program's life, so the returned span stays valid.
    static const std::vector<MethodChoice> presets = [] {
        std::vector<MethodChoice> list;
        for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
            list.emplace_back(info.type);
        }
        for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
            // A family preset that shares a fixed method's name is left out, so the menu does not
            // offer one name twice.
            if (!IsFixedName(preset.name)) {
                list.emplace_back(preset.kernel);
            }
        }
        return list;
    }();
    return presets;
}

const TileSet& DefaultTiles() {
    // The numbers become fixed methods through the implicit constructor from int.
    static const TileSet tiles = {0, 1, 2, 3, 4, 5, 6};
    return tiles;
}
