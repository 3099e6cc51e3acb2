/*
 * Builds a CViewProbe whose texel requests are answered by lambdas calling a CTexelReader on one
 * texture. Plain chooses the 8-bit or 16-bit reader, then Of sets the background and, on request,
 * adds a reader for alpha. The lambdas capture by reference, so they own neither object.
 */
#include "TextureProbe.h"

#include "CGLTexture.h"
#include "CTexelReader.h"

namespace TextureProbe {

namespace {

CViewProbe Plain(CTexelReader& reader, const CGLTexture& texture, int pictureWidth,
                 int pictureHeight, bool wide) {
    if (wide) {
        return CViewProbe(
            pictureWidth, pictureHeight,
            CViewProbe::BlockReader16([&reader, &texture](int column, int row, int width,
                                                          int height,
                                                          std::vector<CViewProbe::Rgb16>& out) {
                // The name is asked for at each read, not when the probe is built.
                return reader.ReadBlock16(texture.Name(), column, row, width, height, out);
            }));
    }
    return CViewProbe(
        pictureWidth, pictureHeight,
        CViewProbe::BlockReader([&reader, &texture](int column, int row, int width, int height,
                                                    std::vector<CViewProbe::Rgb8>& out) {
            return reader.ReadBlock(texture, column, row, width, height, out);
        }));
}

}  // namespace

CViewProbe Of(CTexelReader& reader, const CGLTexture& texture, int pictureWidth, int pictureHeight,
              bool wide, bool alpha, Background background) {
    CViewProbe probe = Plain(reader, texture, pictureWidth, pictureHeight, wide);
    probe.SetBackground(background);
    if (alpha) {
        // Alpha texels are read with 16 bits even when `wide` is false, separately from the colour
        // reader chosen in Plain.
        probe.SetAlphaReader([&reader, &texture](int column, int row, int width, int height,
                                                 std::vector<CViewProbe::Rgba16>& out) {
            return reader.ReadBlockRgba16(texture, column, row, width, height, out);
        });
    }
    return probe;
}

}  // namespace TextureProbe
