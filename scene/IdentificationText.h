#pragma once

#include <string>

#include "KernelIdentification.h"

// An identification as a script reads it. Plain text, no Qt.
namespace identify {

enum class TextFormat { Table, Csv, Json };

struct TextRequest {
    TextFormat format = TextFormat::Table;
    // Also the recovered samples along each axis, as x k(x) in the kernel's own units: all of
    // them up to `samples` rows, else the means of `samples` equal bins of x.
    bool withSamples = false;
    int samples = 0;
};

// Table: one line each, "scale SX SY", "separable yes|no", "offset DX DY", "clamped yes|no",
// "light gamma|linear", then "match NAME blur B residual R" per entry, best first; the samples
// follow as tables headed "# x k(x) along x" and "... along y". Csv: the same lines with commas
// between the words. Json: one object of the same.
std::string FormatIdentification(const Identification& identification, const TextRequest& request);

// The samples of one axis as the request asks for them: (x, k(x)) in the kernel's units, sorted.
std::vector<std::pair<double, double>> AxisSamples(const AxisRecovery& axis, int rows);

// The shift as printed: 0 within what the measurement tells apart from none.
double ReportedOffset(const AxisRecovery& axis);

}  // namespace identify
