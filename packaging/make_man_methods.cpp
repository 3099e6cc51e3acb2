// Writes the manual page of texelscope-render from its template, with one paragraph for each
// kernel of the family in the kernel table where the template says @KERNEL_ENTRIES@, so that the
// page lists every entry without anyone writing it there.
//   make_man_methods TEMPLATE OUTPUT
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "KernelTable.h"

namespace {

// roff takes a plain '-' for a hyphen; names are typed as minus signs.
std::string Roff(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '-' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

std::string Number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return Roff(buffer);
}

// ".TP", the name with its parameters ("\fBhann\fP[:\fIR\fP]"), the description and each
// parameter's range and default.
std::string Paragraph(const kernels::KernelEntry& entry) {
    std::string form = "\\fB" + Roff(entry.name) + "\\fP";
    std::string closing;
    std::string ranges;
    for (std::size_t i = 0; i < entry.parameters.size(); ++i) {
        const kernels::KernelParameter& parameter = entry.parameters[i];
        const std::string name = std::string("\\fI") + parameter.name + "\\fP";
        if (entry.parametersRequired) {
            form += ":" + name;
        } else {
            form += "[:" + name;
            closing += "]";
        }
        ranges += (i == 0 ? "; " : ", ") + name + " from " + Number(parameter.minimum) + " to " +
                  Number(parameter.maximum);
        if (!entry.parametersRequired) {
            ranges += ", default " + Number(entry.args[i]);
        }
    }
    std::string description = Roff(entry.description);
    description[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(description[0])));
    return ".TP\n" + form + closing + "\n" + description + ranges + ".\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_man_methods TEMPLATE OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    std::string entries;
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        if (!entry.IsFixed()) {
            entries += Paragraph(entry);
        }
    }
    const std::string marker = "@KERNEL_ENTRIES@\n";
    const std::size_t at = text.find(marker);
    if (!in || at == std::string::npos) {
        std::cerr << "make_man_methods: " << argv[1] << " has no " << marker;
        return 1;
    }
    text.replace(at, marker.size(), entries);
    std::ofstream out(argv[2], std::ios::binary);
    out << text;
    return out ? 0 : 1;
}
