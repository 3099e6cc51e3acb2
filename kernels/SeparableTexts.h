#pragma once

#include <QByteArray>

// The program texts of the separable passes: the direct pass (0), along the rows (1), along the
// columns (2) and the one that shows a view filtered on the CPU (3), decoding sRGB or not, with
// the tap counts constant (`taps` > 0, unrolled by the compiler) or uniforms (0). No GL.
namespace SeparableTexts {

QByteArray Text(int pass, bool decode, int taps, bool version130);

}  // namespace SeparableTexts
