#include "MethodChoice.h"

#include <charconv>
#include <ostream>
#include <vector>

#include "InterpolationType.h"

namespace {

// The shortest text that reads back as exactly `value`.
std::string ShortestText(double value) {
    char buffer[64];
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

}  // namespace

std::string MethodChoice::Name() const {
    if (IsFixed()) {
        return InterpolationType::Info(m_nType).commandName;
    }
    std::string name = m_Kernel.Name();
    if (IsFixedName(name)) {
        name = "cubic:" + ShortestText(m_Kernel.B()) + ":" + ShortestText(m_Kernel.C());
    }
    return name;
}

std::string MethodChoice::ParameterText() const {
    return IsFamily() ? m_Kernel.ParameterText() : std::string();
}

std::u16string MethodChoice::Label() const {
    if (IsFixed()) {
        return InterpolationType::Info(m_nType).label;
    }
    return LabelText(Caption());
}

std::u16string MethodChoice::ShortLabel() const {
    return IsFixed() ? Label() : LabelText(Name());
}

std::string MethodChoice::Caption() const {
    if (IsFixed()) {
        return InterpolationType::Info(m_nType).caption;
    }
    // An entry's parameters are named in the caption, not repeated in the name ("lanczos r 5",
    // not "lanczos:5 r 5").
    std::string name = Name();
    name = name.substr(0, name.find(':'));
    const std::string parameters = ParameterText();
    return parameters.empty() ? name : name + " " + parameters;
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
    const kernels::KernelDescription* description = kernels::FindMethodKernelDescription(m_nType);
    return description != nullptr ? *description : kernels::KernelDescription{};
}

bool MethodChoice::operator==(const MethodChoice& other) const {
    if (m_nType != other.m_nType) {
        return false;
    }
    return IsFixed() || m_Kernel == other.m_Kernel;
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

std::span<const MethodChoice> MethodPresets() {
    static const std::vector<MethodChoice> presets = [] {
        std::vector<MethodChoice> list;
        for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
            list.emplace_back(info.type);
        }
        for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
            if (!IsFixedName(preset.name)) {
                list.emplace_back(preset.kernel);
            }
        }
        return list;
    }();
    return presets;
}

const TileSet& DefaultTiles() {
    static const TileSet tiles = {0, 1, 2, 3, 4, 5, 6};
    return tiles;
}
