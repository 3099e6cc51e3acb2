/*
 * Copies the entries of the fixed kernels into one table on first use, with row n describing type
 * n, and looks rows up by type or by button.
 */
#include "InterpolationType.h"

#include "KernelTable.h"

namespace InterpolationType {

const std::array<InterpolationTypeInfo, kCount>& Table() {
    static const std::array<InterpolationTypeInfo, kCount> table = [] {
        std::array<InterpolationTypeInfo, kCount> rows;
        for (int type = 0; type < kCount; ++type) {
            const kernels::KernelEntry& entry = *kernels::FixedKernelEntry(type);
            rows[static_cast<std::size_t>(type)] = {
                type,
                entry.fixed.buttonId,
                entry.caption,
                entry.fixed.shaderResource,
                static_cast<GLint>(entry.fixed.magFilter),
                entry.fixed.label,
                entry.name,
            };
        }
        return rows;
    }();
    return table;
}

const InterpolationTypeInfo& Info(int type) {
    // at() throws std::out_of_range for a type outside 0 to 6; the -1 of TypeOfButton turns into a
    // huge index and throws too.
    return Table().at(static_cast<size_t>(type));
}

int TypeOfButton(unsigned buttonId) {
    for (const InterpolationTypeInfo& info : Table()) {
        if (info.buttonId == buttonId) {
            return info.type;
        }
    }
    return -1;
}

}  // namespace InterpolationType
