#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Background.h"
#include "CReferenceRenderer.h"
#include "KernelFamily.h"

struct ZoomWindow;

// The CPU rendering of a view of a picture with transparency, as the views draw it: the texture
// holds the picture premultiplied, every method interpolates colour and alpha alike, and the
// result goes over the background (c + (1 - a) x background, each clamped first as the frame
// buffer clamps them). Interpolation is linear, so the colour and the alpha are each rendered by
// the plain reference: once the premultiplied colour, once the alpha as a grey picture.
// No GL, no Qt.
class CAlphaReference {
public:
    // `premultipliedRows`: `height` bottom-up rows of width x 4 bytes, blue, green, red, alpha,
    // the colour already multiplied by alpha as the texture holds it.
    CAlphaReference(int width, int height, const std::uint8_t* premultipliedRows);
    // Exact compositing of straight rows (the same layout, colour not multiplied): each texel's
    // premultiplied colour c x a / 255 is kept whole, as the sum of its 8-bit quotient and
    // remainder / 255, each interpolated by the plain reference.
    static CAlphaReference Exact(int width, int height, const std::uint8_t* straightRows);

    const CReferenceRenderer& Colour() const { return m_Colour; }
    const CReferenceRenderer& Coverage() const { return m_Coverage; }

    // One of the seven methods, then a kernel of the family: bottom-up BGR rows of
    // RowSize(viewWidth) bytes, as an 8-bit colour buffer stores the view.
    std::vector<std::uint8_t> RenderBgr(int method, const ZoomWindow& zoom, int viewWidth,
                                        int viewHeight, Background background) const;
    std::vector<std::uint8_t> RenderFamilyBgr(const kernels::KernelFamily& kernel,
                                              const ZoomWindow& zoom, int viewWidth, int viewHeight,
                                              Background background) const;

private:
    static std::vector<std::uint8_t> Composite(const std::vector<float>& colour,
                                               const std::vector<float>& coverage,
                                               const ZoomWindow& zoom, int viewWidth,
                                               int viewHeight, Background background);

    CAlphaReference(int width, int height, const std::vector<std::uint8_t>& quotient,
                    const std::vector<std::uint8_t>& remainder,
                    const std::vector<std::uint8_t>& coverage);
    // The colour with what the remainder adds to it, 1/255 of a level per unit.
    std::vector<float> WithRemainder(std::vector<float> colour,
                                     const std::vector<float>& remainder) const;

    CReferenceRenderer m_Colour;
    CReferenceRenderer m_Coverage;
    std::optional<CReferenceRenderer> m_Remainder;
};
