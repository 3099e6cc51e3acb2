#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window's parts stand, in window pixels: the first layout's render area, method
// group, buttons and curve (in dialog units), with the probe's and the kernel family's panels to
// the right of the method group, and the status line and the "Compare" strip under the render
// area, as wide as it.
namespace WindowGeometry {

QSize Window();
QRect RenderArea();
// The probe's panel's top-left corner, level with the render area's top.
QPoint ProbePanel();
// Below the probe's panel, as wide.
QRect KernelPanel();
// Two lines: the second for a comparison's figures.
QRect StatusLine();
QRect ComparePanel();
QRect CurveArea();

}  // namespace WindowGeometry
