#pragma once

#include <QByteArray>
#include <cstdint>

// Encodes bottom-up blue-green-red rows of RowSize(width) bytes as an 8-bit RGB PNG, fast: one
// cheap filter and a low zlib level, for frames that are written once and read rarely. The
// pixels are exactly the rows given; only the file is a little larger than at zlib's default.
namespace PngEncoder {

// False when the encoder failed (memory); `encoded` holds the whole file otherwise.
bool Encode(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
            QByteArray& encoded);

}  // namespace PngEncoder
