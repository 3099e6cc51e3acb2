#pragma once

#include <QByteArray>
#include <cstdint>

#include "PixelLayout.h"

// Encodes bottom-up blue-green-red rows of RowSize(width) bytes as an 8-bit RGB PNG (or rows of
// 16-bit samples, RowSize(width, Bgr16) bytes, as a 16-bit one), fast: the
// Sub filter and zlib's run-length strategy, strips of rows compressed side by side on several
// cores into one stream. The pixels are exactly the rows given; only the file is a little larger
// than at zlib's default.
namespace PngEncoder {

// False when the encoder failed (memory); `encoded` holds the whole file otherwise.
bool Encode(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
            QByteArray& encoded, PixelLayout layout = PixelLayout::Bgr8);

}  // namespace PngEncoder
