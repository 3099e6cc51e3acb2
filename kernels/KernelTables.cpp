/*
 * Samples a kernel's weights and the magnitude of its frequency response into rows of number
 * pairs, then prints them as blocks of text. SampleKernel fills the tables from one loop, so they
 * have equal row counts. FormatKernelTables works from the finished tables alone: the polar flag
 * picks the response heading, and an empty diagonal drops the third block.
 */
#include "KernelTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CPlaneResponse.h"

namespace kernels {

namespace {

// Evenly spaced from `from` to `to`, both ends exact.
double Spaced(double from, double to, int index, int count) {
    // Returning the end itself keeps rounding out of the last sample. The division below needs a
    // count of 2 or more, which SampleKernel ensures: -3 to 3 in 5 samples gives -1.5 at index 1.
    if (index == count - 1) {
        return to;
    }
    return from + (to - from) * index / (count - 1);
}

void AppendRows(std::string& text, const std::vector<KernelSample>& rows) {
    // Each %.9g number takes at most 16 characters, so a row fits easily.
    char line[64];
    for (const KernelSample& row : rows) {
        // No "-0": a zero reads as 0 whichever side it came from.
        const double at = row.at == 0.0 ? 0.0 : row.at;
        const double value = row.value == 0.0 ? 0.0 : row.value;
        std::snprintf(line, sizeof line, "%.9g %.9g\n", at, value);
        text += line;
    }
}

}  // namespace

KernelTables SampleKernel(const KernelDescription& kernel, int samples) {
    const int count = std::max(samples, 2);
    KernelTables tables;
    tables.weights.reserve(static_cast<std::size_t>(count));
    tables.response.reserve(static_cast<std::size_t>(count));
    const CPlaneResponse response(kernel);
    tables.polar = kernel.polar;
    for (int i = 0; i < count; ++i) {
        const double x = Spaced(-kernel.support, kernel.support, i, count);
        tables.weights.push_back({x, kernel.weight ? kernel.weight(x) : 0.0});
        const double f = Spaced(0.0, 1.0, i, count);
        tables.response.push_back({f, std::fabs(response.AlongAxis(f))});
        if (!kernel.polar) {
            tables.diagonal.push_back({f, std::fabs(response.AlongDiagonal(f))});
        }
    }
    return tables;
}

std::string FormatKernelTables(const KernelTables& tables) {
    std::string text = "# x k(x)\n";
    AppendRows(text, tables.weights);
    text += tables.polar ? "\n# rho |H(rho)|\n" : "\n# f |H(f)|\n";
    AppendRows(text, tables.response);
    if (!tables.diagonal.empty()) {
        text += "\n# f |H(f / sqrt 2, f / sqrt 2)|\n";
        AppendRows(text, tables.diagonal);
    }
    return text;
}

}  // namespace kernels
