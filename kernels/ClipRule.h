#pragma once

// When a view pixel counts as clipped: a channel's result before clamping lies more than half an
// 8-bit level above 1 or below 0, so that clamping changed the level stored. Values within that
// half level (the rounding of weights that add up to 1 leaves some) store as 255 or 0 anyway.
namespace kernels {

constexpr float kClipMargin = 0.5f / 255.0f;

// 1 above, -1 below, 0 inside; a pixel is clipped above when any channel is, else below when any
// channel is.
inline int ClipSide(float r, float g, float b) {
    const float high = 1.0f + kClipMargin;
    if (r > high || g > high || b > high) {
        return 1;
    }
    if (r < -kClipMargin || g < -kClipMargin || b < -kClipMargin) {
        return -1;
    }
    return 0;
}

}  // namespace kernels
