/*
 * Turns table entries and family kernels into descriptions that carry their own weight function.
 * The identity text is what lets a user of a description recognise the same kernel again.
 */
#include "KernelDescription.h"

#include <array>
#include <charconv>
#include <string>

#include "KernelTable.h"

namespace kernels {

namespace {

KernelDescription DescribeFixed(const KernelEntry& entry) {
    const KernelFunction& function = *entry.function;
    const KernelArgs args = entry.args;
    KernelDescription description;
    description.caption = entry.fixed.curveCaption;
    description.support = function.radius(args);
    // The function is held by reference and must outlive the description; the arguments are
    // copied.
    description.weight = [&function, args](double x) { return function.weight(x, args); };
    const auto joins = function.joins(args);
    description.joins.assign(joins.begin(), joins.end());
    // The prefix keeps this identity apart from that of a family kernel with the same name.
    description.identity = std::string("fixed ") + entry.name;
    return description;
}

}  // namespace

const KernelDescription* FindMethodKernelDescription(int method) {
    static const std::array<KernelDescription, 7> kTable = [] {
        std::array<KernelDescription, 7> table;
        for (int m = 0; m < 7; ++m) {
            // The table is built on the first call, and FixedKernelEntry must have an entry for
            // each number from 0 to 6.
            table[static_cast<std::size_t>(m)] = DescribeFixed(*FixedKernelEntry(m));
        }
        return table;
    }();
    if (method < 0 || method >= static_cast<int>(kTable.size())) {
        return nullptr;
    }
    return &kTable[static_cast<std::size_t>(method)];
}

KernelDescription DescribeFamilyKernel(const KernelFamily& kernel) {
    // The name leaves blur and taper to the command line's options; the identity holds them, to
    // the last bit.
    const auto exact = [](double value) {
        // The shortest exact form of a double fits well within 64 characters, and two different
        // values cannot share one.
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        return std::string(buffer, end);
    };
    std::string identity =
        kernel.Name() + " blur " + exact(kernel.Blur()) + " taper " + exact(kernel.Taper());
    if (kernel.Polar()) {
        identity += " polar";
    }
    if (kernel.Antiring() != 0.0) {
        identity += " antiring " + exact(kernel.Antiring());
    }
    // The lambda holds its own copy of the kernel, so the description does not depend on the
    // argument's lifetime.
    return {kernel.Caption(), kernel.Radius(),     [kernel](double x) { return kernel.Weight(x); },
            kernel.Joins(),   std::move(identity), kernel.Polar(),
            kernel.Antiring()};
}

}  // namespace kernels
