#pragma once

// The sRGB transfer curve of IEC 61966-2-1 and its inverse, for values in [0, 1]. Both go on
// past the range the way the curve's pieces do (the straight piece below 0, the power piece
// above 1), so that a result that over- or undershoots stays over or under after encoding.
namespace kernels {

double SrgbToLinear(double encoded);
double LinearToSrgb(double linear);

}  // namespace kernels
