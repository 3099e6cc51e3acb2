#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct ZoomWindow;

// A CPU rendering of one view of a picture through any of the seven methods, for comparison with
// what the GPU draws. The two fixed-function methods follow OpenGL's definition of the nearest
// and linear filters with clamp-to-edge wrapping; the five shader methods repeat the shaders'
// single-precision arithmetic step by step. No GL, no Qt.
class CReferenceRenderer {
public:
    using Rgb = std::array<float, 3>;

    // `bgrRows`: `height` bottom-up rows of RowSize(width) bytes, blue, green, red. Copied.
    CReferenceRenderer(int width, int height, const std::uint8_t* bgrRows);

    int ImageWidth() const { return m_nWidth; }
    int ImageHeight() const { return m_nHeight; }

    // The texture coordinates of fragment (px, py) of a viewW x viewH view of `zoom`, py counted
    // from the bottom: the zoom quad spans the viewport and fragments sit at pixel centres.
    static float FragmentS(const ZoomWindow& zoom, int px, int viewWidth);
    static float FragmentT(const ZoomWindow& zoom, int py, int viewHeight);

    // The colour one method computes at texture coordinate (s, t), unclamped. `minified` tells a
    // fixed-function method that OpenGL picks the minification filter (GL_LINEAR) for the view.
    Rgb Shade(int method, float s, float t, bool minified = false) const;

    // Whether OpenGL minifies the picture in that view: more than one texel per pixel.
    bool IsMinified(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;

    // The view as unclamped RGB floats, three per pixel, rows bottom-up.
    std::vector<float> RenderRgb(int method, const ZoomWindow& zoom, int viewWidth,
                                 int viewHeight) const;
    // The view as an 8-bit colour buffer stores it: bottom-up BGR rows of RowSize(viewWidth)
    // bytes with zero padding.
    std::vector<std::uint8_t> RenderBgr(int method, const ZoomWindow& zoom, int viewWidth,
                                        int viewHeight) const;

    // What an 8-bit colour buffer stores for a channel value: clamped to [0, 1], scaled, rounded.
    static std::uint8_t ToUnorm8(float value);

private:
    // Texel (i, j), clamped to the edge texels.
    const Rgb& Texel(int i, int j) const;
    Rgb Nearest(float s, float t) const;
    Rgb Linear(float s, float t) const;
    Rgb BiLinearShader(float s, float t) const;
    Rgb BiCubicShader(int method, float s, float t) const;

    int m_nWidth;
    int m_nHeight;
    std::vector<Rgb> m_Texels;
};
