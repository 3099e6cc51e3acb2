#pragma once

struct SeparableAxisTable;

namespace kernels {

struct KernelDescription;

// The two tables a separable view is drawn with, for a view of viewWidth x viewHeight pixels
// whose columns sample s from `corners[0]` to `corners[1]` and whose rows sample t from
// `corners[2]` to `corners[3]` of a width x height picture: the kernel widened along each axis by
// the texels one pixel spans there (`widened`), or the plain kernel. Every draw, on the GPU or the
// CPU, and the view filtered from a picture's bands take them from here, so that they agree to the
// bit. True when the view shrinks the picture along either axis. No GL.
bool MakeViewTables(const float corners[4], int viewWidth, int viewHeight, int width, int height,
                    const KernelDescription& kernel, bool widened, SeparableAxisTable& columns,
                    SeparableAxisTable& rows);

}  // namespace kernels
