#include "PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "ImageBuffer.h"

namespace {

struct Output {
    QByteArray* bytes = nullptr;
    bool failed = false;
};

void WriteToBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    try {
        output->bytes->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    } catch (...) {
        output->failed = true;
    }
    // Outside the handler: the long jump must not leave an exception behind.
    if (output->failed)
        png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// libpng reports its errors by a long jump back into Encode; no C++ object with a destructor may
// live between the jump and its target, so Encode keeps only plain values there.
void ErrorExit(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

}  // namespace

namespace PngEncoder {

bool Encode(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
            QByteArray& encoded) {
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    encoded.clear();
    // A rendered view compresses to well under its raw size; one reservation avoids regrowth.
    encoded.reserve(static_cast<qsizetype>(std::int64_t{width} * height * 3 / 2 + 1024));
    Output output{&encoded};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ErrorExit, &IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const std::int64_t rowSize = RowSize(width);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, &WriteToBytes, &FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The Sub filter with zlib's run-length strategy keeps most of the gain of adaptive filtering
    // and zlib's default level on smooth, magnified views, in a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    png_set_compression_buffer_size(png, 1 << 17);
    png_write_info(png, info);
    // The rows are blue-green-red; libpng swaps them to RGB as it writes.
    png_set_bgr(png);
    for (std::int32_t row = 0; row < height; ++row) {
        // The file's first row is the picture's top row, the last of the bottom-up rows.
        png_write_row(png, const_cast<png_bytep>(pixels + (height - 1 - row) * rowSize));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !output.failed;
}

}  // namespace PngEncoder
