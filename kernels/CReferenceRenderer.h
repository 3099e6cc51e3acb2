#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct ZoomWindow;

// A CPU rendering of one view of a picture through any of the seven methods, for comparison with
// what the GPU draws. The two fixed-function methods follow OpenGL's definition of the nearest
// and linear filters with clamp-to-edge wrapping; the five shader methods repeat the shaders'
// single-precision arithmetic step by step. No GL, no Qt.
class CReferenceRenderer {
public:
    using Rgb = std::array<float, 3>;
    // Texel (i, j) of the picture, j counted from the bottom row, both inside the picture; the
    // channels as the texture returns them, 0 to 1.
    using TexelSource = std::function<Rgb(int i, int j)>;

    // One texel a method weighs at a point: where it is, from the picture's top-left corner,
    // after clamping to the picture; its share of the result; its value.
    struct Tap {
        int column = 0;
        int row = 0;
        // Its place in the method's 1 x 1, 2 x 2 or 4 x 4 grid of taps, from the top-left.
        int gridX = 0;
        int gridY = 0;
        double weight = 0.0;
        Rgb value{};
        // A polar kernel's: the texel's distance from the point in texels, and whether its
        // centre lies outside the disc (weight 0); -1 for the other methods.
        double distance = -1.0;
        bool outsideDisc = false;
    };

    // Why a point of the picture has the value a method gives it.
    struct Explanation {
        int method = 0;
        // The sampled point, in picture pixels from the top-left corner (texel (i, j) covers
        // [i, i + 1) x [j, j + 1)).
        double x = 0.0;
        double y = 0.0;
        // The texel centre above-left of the point, and the point's offset from it rightwards
        // and downwards, 0 to 1.
        int baseColumn = 0;
        int baseRow = 0;
        double a = 0.0;
        double b = 0.0;
        // The texels weighed, the grid's top row first, left to right; the weights add up to 1.
        std::vector<Tap> taps;
        // The result before rounding and clamping, 0 to 1 for a value inside the range.
        Rgb value{};
        // Anti-ringing: set where the strength is above 0, with the range the result was pulled
        // into (per channel, from the nearest texels) and the result before it was.
        bool antiring = false;
        double antiringStrength = 0.0;
        Rgb lo{};
        Rgb hi{};
        Rgb before{};
    };

    // `bgrRows`: `height` bottom-up rows of RowSize(width) bytes, blue, green, red. Copied.
    CReferenceRenderer(int width, int height, const std::uint8_t* bgrRows);
    // A picture whose texels are fetched one by one as needed (read back from a texture, say),
    // so that explaining a point needs no copy of the picture.
    CReferenceRenderer(int width, int height, TexelSource source);

    int ImageWidth() const { return m_nWidth; }
    int ImageHeight() const { return m_nHeight; }
    // Whether there is a picture to sample.
    bool HasPicture() const {
        return m_nWidth > 0 && m_nHeight > 0 && (!m_Texels.empty() || m_Source);
    }
    // Texel (i, j), j counted from the bottom row, clamped to the edge texels; in linear light
    // as the methods weigh it, decoded.
    Rgb TexelAt(int i, int j) const { return Texel(i, j); }

    // Linear light: every method weighs texels decoded from sRGB (as an sRGB texture returns
    // them), Shade and Explain give linear-light results, and RenderRgb and RenderBgr encode each
    // result back to sRGB; the grey past the picture is drawn as it is. Off by default.
    void SetLinearLight(bool linear);
    bool LinearLight() const { return m_bLinearLight; }
    // A view pixel's value from a method's result: encoded back to sRGB in linear light,
    // unclamped either way.
    float OutputValue(float shaded) const;

    // The texture coordinates of fragment (px, py) of a viewW x viewH view of `zoom`, py counted
    // from the bottom: the zoom quad spans the viewport and fragments sit at pixel centres.
    static float FragmentS(const ZoomWindow& zoom, int px, int viewWidth);
    static float FragmentT(const ZoomWindow& zoom, int py, int viewHeight);

    // The colour one method computes at texture coordinate (s, t), unclamped. `minified` tells a
    // fixed-function method that OpenGL picks the minification filter (GL_LINEAR) for the view.
    Rgb Shade(int method, float s, float t, bool minified = false) const;

    // The same colour with the texels and weights that make it.
    Explanation Explain(int method, float s, float t, bool minified = false) const;

    // Whether OpenGL minifies the picture in that view: more than one texel per pixel.
    bool IsMinified(const ZoomWindow& zoom, int viewWidth, int viewHeight) const;

    // The view as unclamped RGB floats, three per pixel, rows bottom-up; in linear light encoded
    // back to sRGB.
    std::vector<float> RenderRgb(int method, const ZoomWindow& zoom, int viewWidth,
                                 int viewHeight) const;
    // The view as an 8-bit colour buffer stores it: bottom-up BGR rows of RowSize(viewWidth)
    // bytes with zero padding.
    std::vector<std::uint8_t> RenderBgr(int method, const ZoomWindow& zoom, int viewWidth,
                                        int viewHeight) const;

    // What an 8-bit colour buffer stores for a channel value: clamped to [0, 1], scaled, rounded.
    static std::uint8_t ToUnorm8(float value);
    // RenderRgb's floats as an 8-bit colour buffer stores them: bottom-up BGR rows of
    // RowSize(viewWidth) bytes with zero padding. Every reference's RenderBgr ends here.
    static std::vector<std::uint8_t> ToBgrRows(const std::vector<float>& rgb, int viewWidth,
                                               int viewHeight);

private:
    // The taps of one method at (s, t), the grid's top row first, with the weights the method
    // applies, not yet normalised.
    std::vector<Tap> RawTaps(int method, float s, float t, bool minified) const;
    // Texel (i, j), clamped to the edge texels.
    Rgb Texel(int i, int j) const;
    Rgb Nearest(float s, float t) const;
    Rgb Linear(float s, float t) const;
    Rgb BiLinearShader(float s, float t) const;
    Rgb BiCubicShader(int method, float s, float t) const;

    int m_nWidth;
    int m_nHeight;
    std::vector<Rgb> m_Texels;
    TexelSource m_Source;
    bool m_bLinearLight = false;
    // m_Texels decoded, made when linear light is first asked for.
    std::vector<Rgb> m_LinearTexels;
};
