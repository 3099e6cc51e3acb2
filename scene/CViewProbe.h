#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Background.h"
#include "MethodChoice.h"
#include "ProbeReading.h"
#include "ZoomWindow.h"

class CReferenceImage;

// Explains one pixel of a view: where it samples the picture, and, for every method, which
// texels it weighs with what weights and what comes out. The texels come from a small block read
// back from the texture, the one copy of the picture; no GL here, the caller reads.
class CViewProbe {
public:
    using Rgb8 = std::array<std::uint8_t, 3>;
    // Reads texels [column, column + width) x [row, row + height) of the picture, rows counted
    // from the bottom, all inside the picture, into `out` row by row from the bottom. False when
    // they could not be read.
    using BlockReader =
        std::function<bool(int column, int row, int width, int height, std::vector<Rgb8>& out)>;
    // The same for a picture of 16 bits a channel.
    using Rgb16 = std::array<std::uint16_t, 3>;
    using BlockReader16 =
        std::function<bool(int column, int row, int width, int height, std::vector<Rgb16>& out)>;

    // The same with alpha, as the texture holds them (16-bit, colour premultiplied).
    using Rgba16 = std::array<std::uint16_t, 4>;
    using BlockReaderRgba16 =
        std::function<bool(int column, int row, int width, int height, std::vector<Rgba16>& out)>;

    // Where view pixel (px, py) of a viewWidth x viewHeight view of `zoom` samples, py counted from
    // the view's top row: the texture coordinates the rasteriser gives its centre, and whether
    // that lies on the picture.
    struct Sample {
        float s = 0.0f;
        float t = 0.0f;
        bool inside = false;
    };
    static Sample SampleOf(const ZoomWindow& zoom, int viewWidth, int viewHeight, int px, int py);

    CViewProbe(int pictureWidth, int pictureHeight, BlockReader reader);
    // A picture of 16 bits a channel: the readings are on its 0 to 65535 scale.
    CViewProbe(int pictureWidth, int pictureHeight, BlockReader16 reader);

    // The reference that readings of MethodChoice::Reference() read: its pixel under the point
    // and that pixel's value (not owned). Without one, the reference gets no reading.
    void SetReference(const CReferenceImage* reference) { m_pReference = reference; }
    // For a picture with alpha: the taps' texels with their alpha, read from the same block
    // (ProbeReading::tapTexels). The taps' values stay premultiplied, as the methods weigh them.
    void SetAlphaReader(BlockReaderRgba16 reader) { m_AlphaReader = std::move(reader); }
    // What such a picture is shown over (ProbeReading::behind).
    void SetBackground(Background background) { m_Background = background; }

    // How far the GPU may stray from the CPU's value, in 8-bit levels: 0 for nearest, 2 for the
    // fixed-function linear filter (8 fractional bits of the texel position), 1 for the shaders
    // and the family.
    static int Tolerance(const MethodChoice& method);
    // The same for a reading: over a background (ProbeReading::shown) the blend rounds once
    // more, so never below 1.
    static int Tolerance(const ProbeReading& reading);
    // The largest difference, in 8-bit levels (rounded up from the reading's own scale), between
    // the CPU's value as the frame would store it (clamped, over the background where the
    // reading has a view alpha, rounded) and what the frame holds; 0 for a mipmapped reading,
    // which the CPU cannot check.
    static int Disagreement(const ProbeReading& reading);

    // The readings of each method in `methods` at pixel (px, py) of a view, py from its top row;
    // `rendered` is left for the caller, who holds the frame. Empty when the texels could not be
    // read. All the methods share the one block of texels read for the point, as wide as the
    // widest support among them needs. With `prefilter`, a view that shrinks the picture is
    // explained as the prefilter draws it (ProbeReading::widenedBy, ProbeReading::mipmapped). In
    // linear light the taps are the texels decoded to linear light, as the methods weigh them,
    // and the value is the result encoded back, as the frame stores it.
    std::vector<ProbeReading> Explain(const std::vector<MethodChoice>& methods,
                                      const ZoomWindow& zoom, int viewWidth, int viewHeight, int px,
                                      int py, bool prefilter = false,
                                      bool linearLight = false) const;

private:
    // The reading of the reference at `sample`; false without a reference.
    bool ExplainReference(const Sample& sample, ProbeReading& reading) const;

    int m_nPictureWidth;
    int m_nPictureHeight;
    BlockReader m_Reader;
    BlockReader16 m_Reader16;
    BlockReaderRgba16 m_AlphaReader;
    Background m_Background = Background::Checker;
    const CReferenceImage* m_pReference = nullptr;
};
