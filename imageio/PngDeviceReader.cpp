#include "PngDeviceReader.h"

#include <QIODevice>
#include <algorithm>

#include "CDecoderChatter.h"

namespace {

void ReadData(png_structp png, png_bytep data, png_size_t size) {
    auto* reader = static_cast<PngDeviceReader*>(png_get_io_ptr(png));
    qint64 got = -1;
    // An exception must not pass through libpng's C code, so a throw counts as a failed read, as a
    // short one does.
    try {
        got = reader->device->read(reinterpret_cast<char*>(data), static_cast<qint64>(size));
    } catch (...) {
        got = -1;
    }
    if (got != static_cast<qint64>(size)) {
        png_error(png, "read error");
    }
}

void ErrorExit(png_structp png, png_const_charp message) {
    CDecoderChatter::Add(QStringLiteral("libpng error: ") + QString::fromLatin1(message), true);
    png_longjmp(png, 1);
}

void Warn(png_structp png, png_const_charp message) {
    CDecoderChatter::Add(QStringLiteral("libpng warning: ") + QString::fromLatin1(message));
    static_cast<PngDeviceReader*>(png_get_error_ptr(png))->warned = true;
}

}  // namespace

png_structp PngDeviceReader::CreateReadStruct() {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &ErrorExit, &Warn);
    if (png != nullptr) {
        png_set_read_fn(png, this, &ReadData);
        // No chunk is held, nor a profile inflated, past what the file could hold at deflate's
        // best (and never past a size no profile has): a chunk's length or a small bomb
        // allocates no more than that. Text, which nothing here reads, is not kept at all.
        constexpr qint64 kMostChunkBytes = qint64{64} << 20;
        const qint64 size = device != nullptr ? device->size() : 0;
        png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(std::min<qint64>(
                                          size * 1032 + (qint64{1} << 20), kMostChunkBytes)));
        static const png_byte kText[] = "tEXt\0zTXt\0iTXt";
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kText, 3);
    }
    return png;
}
