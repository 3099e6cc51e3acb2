#include "PictureTexture.h"

#include "CGLTexture.h"

namespace PictureTexture {

Upload For(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Bgra8:
            return {GL_BGRA, GL_UNSIGNED_BYTE, GL_RGBA8};
        case PixelLayout::Bgr16:
            return {GL_BGR, GL_UNSIGNED_SHORT, GL_RGB16};
        case PixelLayout::Bgra16:
            return {GL_BGRA, GL_UNSIGNED_SHORT, GL_RGBA16};
        case PixelLayout::Bgr8:
            break;
    }
    return {GL_BGR, GL_UNSIGNED_BYTE, GL_RGB8};
}

bool Replace(CGLTexture& texture, ImageBuffer& picture) {
    if (!picture.pixels)
        return false;
    PixelLayouts::Premultiply(picture);
    const Upload upload = For(picture.layout);
    return texture.ReplaceImage(picture.width, picture.height, picture.pixels.get(),
                                upload.format, upload.internalFormat, upload.type);
}

}  // namespace PictureTexture
