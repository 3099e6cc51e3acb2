#pragma once

#include <QString>

#include "MethodChoice.h"

// A method's three plots in one SVG file, as the curve area draws them one at a time: the weight
// curve, the frequency response and the step response, one above the other, each
// kPlotWidth x 130 in the window's fonts and colours.
namespace KernelPlotFile {

constexpr int kPlotWidth = 330;

// False with `failure` set (one line) when the file could not be written.
bool Write(const MethodChoice& method, const QString& path, QString& failure);
// The file's name for a method in a folder: its Key() with spaces as '_', then ".svg".
QString FileName(const MethodChoice& method);

}  // namespace KernelPlotFile
