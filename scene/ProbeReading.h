#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "CReferenceRenderer.h"
#include "MethodChoice.h"

// What the probe found at one pixel of a main view drawn with one method: the CPU's explanation
// of the pixel and the 8-bit value the frame holds there.
struct ProbeReading {
    // The method: a fixed method (explanation.method its number) or a family kernel
    // (explanation.method -1).
    MethodChoice method = 0;
    // The view pixel, from the main view's top-left corner.
    int pixelX = 0;
    int pixelY = 0;
    // The pixel's sample lies past the picture, where the view shows grey.
    bool outside = false;
    // The pixel is on the view's frame line: no method drew it, and there is no explanation.
    bool frame = false;
    // Drawn in linear light: the taps' values are linear light, the explanation's value is the
    // result encoded back to sRGB.
    bool linearLight = false;
    // A draft decode reduced the picture by this while it decoded (2, 4 or 8; 1: none): the taps
    // are then texels of the reduced picture, no longer the picture's own.
    int draftReduction = 1;
    // Its taps form a TapGrid() x TapGrid() grid, the top row first: 1 for nearest, 2 for the
    // linear methods, 4 for the bicubics, 2r for a family kernel of support r (up to 8), and
    // 2 ceil(r f) for a kernel widened by f (up to 256).
    CReferenceRenderer::Explanation explanation;
    // With the prefilter on and the view shrinking the picture: the factor a shader method's
    // kernel was widened by (the larger of the two axes'), its taps those of the widened kernel;
    // 0 otherwise.
    double widenedBy = 0.0;
    // With the prefilter on and the view shrinking the picture, an OpenGL method samples the
    // driver's mipmap levels, which the CPU cannot repeat: the explanation then has no taps, and
    // its value is what the method gives without mipmaps.
    bool mipmapped = false;
    // For the reference (MethodChoice::Reference()): its pixel whose block holds the point,
    // column and row from the top-left corner, of a width x height reference, and the picture
    // position its centre maps to (texel centres at whole numbers, x = (column + 0.5) W_in / width
    // - 0.5). The explanation then has no taps; its value is the pixel's.
    struct ReferencePixel {
        int column = 0;
        int row = 0;
        int width = 0;
        int height = 0;
        double x = 0.0;
        double y = 0.0;
    };
    std::optional<ReferencePixel> reference;
    // Where the picture has alpha: the texel of each tap, keyed by its column and row, as the
    // texture holds it (16-bit, colour premultiplied) with its alpha; empty otherwise.
    std::map<std::pair<int, int>, std::array<std::uint16_t, 4>> tapTexels;
    // Where the picture has alpha: the view's own alpha at the pixel, 0 to 1 as a frame clamps
    // it, the method run on the texels' alpha as it runs on their premultiplied colour. The frame
    // cannot hold it, since the view is drawn over its background. None for an opaque picture,
    // past the picture's edge, for the reference and for a mipmapped reading.
    std::optional<float> viewAlpha;
    // With viewAlpha: what the CPU says the frame shows, red, green, blue 0 to 1, the method on
    // the texels' premultiplied colour as the texture holds it (16-bit), clamped, plus what the
    // view's alpha leaves of the background's grey at the pixel. The explanation's value stays
    // the one of its taps.
    std::optional<std::array<float, 3>> shown;
    // Red, green, blue as the frame holds them, 0 to `scale`.
    std::array<int, 3> rendered{};
    // The picture's largest value: 255, or 65535 for a picture of 16 bits a channel, whose views
    // keep them. Texels and results are told on this scale.
    int scale = 255;

    // Taps along each side of the grid; 0 when there are none (outside the picture).
    int TapGrid() const {
        int side = 0;
        for (const CReferenceRenderer::Tap& tap : explanation.taps) {
            side = tap.gridX + 1 > side ? tap.gridX + 1 : side;
        }
        return side;
    }
};
