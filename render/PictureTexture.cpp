/*
 * Turns a pixel layout into the matching OpenGL upload description, and uses it to hand a
 * picture's rows to the texture, preferring a widened premultiplied copy.
 */
#include "PictureTexture.h"

#include "CGLTexture.h"
#include "PictureTextureFormat.h"

namespace PictureTexture {

Upload For(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Bgra8:
            return {GL_BGRA, GL_UNSIGNED_BYTE, PictureTextureFormat::Internal(4, 8)};
        case PixelLayout::Bgr16:
            return {GL_BGR, GL_UNSIGNED_SHORT, PictureTextureFormat::Internal(3, 16)};
        case PixelLayout::Bgra16:
            return {GL_BGRA, GL_UNSIGNED_SHORT, PictureTextureFormat::Internal(4, 16)};
        case PixelLayout::Bgr8:
            // Shares the return below the switch, so a value outside the enumerators also gets a
            // result.
            break;
    }
    return {GL_BGR, GL_UNSIGNED_BYTE, PictureTextureFormat::Internal(3, 8)};
}

bool Replace(CGLTexture& texture, ImageBuffer& picture) {
    if (!picture.pixels)
        return false;
    ImageBuffer wide;
    if (PixelLayouts::PremultiplyWide(picture, wide)) {
        // Described from `wide`, since format and type must match the buffer passed.
        const Upload upload = For(wide.layout);
        return texture.ReplaceImage(wide.width, wide.height, wide.pixels.get(), upload.format,
                                    upload.internalFormat, upload.type);
    }
    // Works on the caller's buffer, so any change stays even if the texture refuses the picture.
    PixelLayouts::Premultiply(picture);
    const Upload upload = For(picture.layout);
    return texture.ReplaceImage(picture.width, picture.height, picture.pixels.get(), upload.format,
                                upload.internalFormat, upload.type);
}

}  // namespace PictureTexture
