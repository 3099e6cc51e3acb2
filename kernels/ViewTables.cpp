/*
 * Turns a view's corners and sizes into one tap table for its columns and one for its rows, each
 * from the kernel widened by that axis's own factor.
 */
#include "ViewTables.h"

#include "KernelDescription.h"
#include "RegionGeometry.h"
#include "SeparableAxisTable.h"
#include "WidenedKernel.h"

namespace kernels {

bool MakeViewTables(const float corners[4], int viewWidth, int viewHeight, int width, int height,
                    const KernelDescription& kernel, bool widened, SeparableAxisTable& columns,
                    SeparableAxisTable& rows) {
    // The plain kernel is the kernel widened by 1.
    const double alongX =
        widened ? RegionGeometry::TexelsPerPixel(corners[0], corners[1], width, viewWidth) : 1.0;
    // Separate from alongX, so a view that squeezes only the height widens only the row taps.
    const double alongY =
        widened ? RegionGeometry::TexelsPerPixel(corners[2], corners[3], height, viewHeight) : 1.0;
    // Both tables are replaced whatever the function returns.
    columns = SeparableAxisTable::Make(WidenedKernel(kernel, alongX), corners[0], corners[1],
                                       viewWidth, width);
    rows = SeparableAxisTable::Make(WidenedKernel(kernel, alongY), corners[2], corners[3],
                                    viewHeight, height);
    return RegionGeometry::Minifies(alongX) || RegionGeometry::Minifies(alongY);
}

}  // namespace kernels
