#pragma once

#include <array>
#include <memory>
#include <vector>

#include "CGLTexture.h"
#include "MethodChoice.h"

class CRenderView;

// The reference's pixels on the GPU, for the views of MethodChoice::Reference(): a texture of its
// own, drawn nearest over the same normalised region as the picture. With the centre convention,
// reference pixel (i, j) of a W x H reference of a W_in x H_in picture covers picture positions
// [i, i + 1) W_in / W - 0.5 (and likewise in y), so each of its pixels is a block centred where
// its centre maps to, lined up with every method's view at every zoom.
//
// The texture is made and deleted with the context current.
class CReferenceImage {
public:
    // Red, green, blue planes in [0, 1], bottom row first, as ReferenceCompare holds them.
    using Planes = std::array<std::vector<float>, 3>;

    // Replaces the texture with the reference's pixels, at 16 bits a channel so that a 16-bit
    // reference keeps its levels, and keeps the planes for the probe. False (and nothing held)
    // when the driver refused it.
    bool Upload(std::shared_ptr<const Planes> rgb, int width, int height);
    void Delete();
    bool Holds() const { return m_Texture.Name() != 0; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const CGLTexture& Texture() const { return m_Texture; }

    // A view of the reference: its texture, nearest both ways, drawn as stored (no program, no
    // prefilter, no colour stages), over the picture's region; the view keeps its picture size,
    // so the region, the grey outside and the grid are the picture's. Other methods' views are
    // left as they are. Without a reference held the view is left to draw the picture.
    void Show(CRenderView& view, const MethodChoice& method) const;

    // The reference pixel whose block holds picture point (s, t), t from the picture's bottom
    // edge, as a view of the reference draws it: column and row (rows from the top), clamped to
    // the reference as the texture's edges are.
    struct Pixel {
        int column = 0;
        int row = 0;
    };
    static Pixel PixelAt(float s, float t, int width, int height);
    // Red, green and blue of a pixel held, 0 to 1; `column` and `row` (from the top) within the
    // reference.
    std::array<float, 3> Value(int column, int row) const;

private:
    // Mutable: a view draws the texture without owning it.
    mutable CGLTexture m_Texture;
    std::shared_ptr<const Planes> m_pPlanes;
    int m_nWidth = 0;
    int m_nHeight = 0;
};
