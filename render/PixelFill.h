#pragma once

#include "Background.h"

// Fills pixels [x0, x1) x [y0, y1) of the current viewport, viewportWidth x viewportHeight pixels
// with its origin at the lower-left corner, in the current colour. The quad's edges lie on pixel
// edges, so exactly those pixels are covered. Texturing must be off.
void FillViewportPixels(int x0, int y0, int x1, int y1, int viewportWidth, int viewportHeight);

// Covers the whole current viewport with one quad, corner to corner: a program's full-view pass.
void FillViewport();

// Fills the whole current viewport with `background`, the checkerboard's squares anchored at its
// lower-left corner. Texturing must be off; the current colour is white afterwards.
void FillBackground(Background background, int viewportWidth, int viewportHeight);
