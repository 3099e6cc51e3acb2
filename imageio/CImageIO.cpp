#include "CImageIO.h"

#include <stb_image.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QResource>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "BandDecoders.h"
#include "BmpLayout.h"
#include "CCancellableDevice.h"
#include "CSplicedDevice.h"
#include "PictureEnd.h"
#include "PictureFormat.h"
#include "PictureRows.h"
#include "Png16Decoder.h"
#include "PngEncoder.h"
#include "TgaLayout.h"

namespace {

// What a decode produced: a failure with its reason, decoded but not allocated (NoMemory, with
// the size), or a full buffer (no failure, perhaps a warning).
struct DecodeResult {
    LoadStatus status;
    ImageBuffer buffer;
    // The pixels went to the band sink; the buffer has the size and no pixels.
    bool banded = false;
};

DecodeResult Failed(LoadFailure failure, const QString& format = {}) {
    DecodeResult result;
    result.status.failure = failure;
    result.status.format = format;
    return result;
}

// Qt decodes 16-bit-per-channel files into 8 bytes per pixel, the widest layout it uses for the
// formats we read, so this is what the largest allowed picture may cost.
constexpr std::int64_t kWidestDecodedPixelBytes = 8;
constexpr int kRowsBetweenCancelChecks = 256;

bool IsCancelled(const std::atomic_bool* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

bool SideAllowed(std::int64_t side, const ImageLoadLimits& limits) {
    return side > 0 && side <= limits.maxSide;
}

bool PixelsAllowed(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits) {
    return limits.maxPixels <= 0 || width * height <= limits.maxPixels;
}

bool SizeAllowed(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits) {
    return SideAllowed(width, limits) && SideAllowed(height, limits) &&
           PixelsAllowed(width, height, limits);
}

// A refusal for size: larger than any texture can be is told apart from a broken header.
DecodeResult Refused(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits,
                     const QString& format) {
    DecodeResult result = Failed(LoadFailure::Damaged, format);
    if (width > limits.maxSide || height > limits.maxSide) {
        result.status.failure = LoadFailure::TooLarge;
        result.status.width = width;
        result.status.height = height;
        result.status.maxSide = limits.maxSide;
    } else if (width > 0 && height > 0 && !PixelsAllowed(width, height, limits)) {
        result.status.failure = LoadFailure::NoMemory;
        result.status.width = width;
        result.status.height = height;
    }
    return result;
}

using PictureFormat::Kind;

// Whether the file ends before the end its format marks, for the formats that mark one.
bool IsCutShort(QIODevice& device, Kind kind) {
    if (kind == Kind::Jpeg)
        return PictureEnd::JpegIsCutShort(device);
    if (kind == Kind::Png)
        return PictureEnd::PngIsCutShort(device);
    return false;
}

std::uint32_t ReadLe32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// What a BMP's data holds of the rows its headers announce.
enum class BmpVerdict {
    Whole,
    EndsEarly,  // run-length data ends early: shown, with the warning
    CutShort,   // refused: uncompressed rows missing, or too few rows to show
};

struct BmpRows {
    BmpVerdict verdict = BmpVerdict::Whole;
    // Run-length data only: what its codes cover, from the bottom row.
    std::optional<PictureRows::RleCoverage> coverage;
};

// Uncompressed rows that are missing cannot be shown: Qt's reader stops at the end and leaves
// the rows it did not read as they were allocated. Run-length data that ends early leaves the
// rest blank, which is worth showing unless nearly all of it is missing. Either way this is known
// from the headers and the file's size before Qt allocates the picture.
BmpRows CheckBmpRows(QIODevice& device) {
    constexpr qint64 kHeaders = BmpLayout::kFileHeaderSize + BmpLayout::kInfoHeaderSize;
    // The reader has read past the headers; it goes on from where it was.
    const qint64 readerAt = device.pos();
    QByteArray head;
    if (device.seek(0))
        head = device.read(kHeaders);
    const auto restore = [&device, readerAt](
                             BmpVerdict verdict,
                             std::optional<PictureRows::RleCoverage> coverage = {}) {
        device.seek(readerAt);
        return BmpRows{verdict, coverage};
    };
    if (head.size() < kHeaders)
        return restore(BmpVerdict::Whole);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    const auto info = BmpLayout::ParseDibInfoHeader(bytes + BmpLayout::kFileHeaderSize,
                                                    BmpLayout::kInfoHeaderSize);
    constexpr std::uint32_t kCompressionRle8 = 1;
    constexpr std::uint32_t kCompressionRle4 = 2;
    constexpr std::uint32_t kCompressionBitFields = 3;
    if (!info || info->headerSize < BmpLayout::kInfoHeaderSize || info->width <= 0 ||
        info->bitCount == 0)
        return restore(BmpVerdict::Whole);
    const std::int64_t rows = std::abs(std::int64_t{info->height});
    const std::int64_t pixelOffset = ReadLe32(bytes + 10);
    if (info->compression == BmpLayout::kCompressionRgb ||
        info->compression == kCompressionBitFields) {
        const std::int64_t rowBytes = (std::int64_t{info->width} * info->bitCount + 31) / 32 * 4;
        return restore(device.size() < pixelOffset + rowBytes * rows ? BmpVerdict::CutShort
                                                                     : BmpVerdict::Whole);
    }
    const bool rle8 = info->compression == kCompressionRle8 && info->bitCount == 8;
    const bool rle4 = info->compression == kCompressionRle4 && info->bitCount == 4;
    if (!rle8 && !rle4)
        return restore(BmpVerdict::Whole);
    // Qt's reader only ever moves forward to the pixel data: an offset inside the headers or the
    // palette (0, often) means right after the palette.
    const std::int64_t paletteEntries =
        info->colorsUsed != 0 ? info->colorsUsed : std::int64_t{1} << info->bitCount;
    const std::int64_t pixelStart = std::max<std::int64_t>(
        pixelOffset, BmpLayout::kFileHeaderSize + info->headerSize + 4 * paletteEntries);
    if (PictureRows::TooFewRows(
            PictureRows::BmpRleRowsAtMost(info->width, device.size() - pixelStart), rows))
        return restore(BmpVerdict::CutShort);
    const PictureRows::RleCoverage coverage =
        PictureRows::WalkBmpRle(device, pixelStart, rows, rle4);
    if (coverage.ended)
        return restore(BmpVerdict::Whole, coverage);
    if (PictureRows::TooFewRows(coverage.rows, rows))
        return restore(BmpVerdict::CutShort);
    return restore(BmpVerdict::EndsEarly, coverage);
}

int AllocationLimitMegabytes(const ImageLoadLimits& limits) {
    const std::int64_t side = std::max<std::int64_t>(limits.maxSide, 1);
    const std::int64_t pixels =
        limits.maxPixels > 0 ? std::min(limits.maxPixels, side * side) : side * side;
    const std::int64_t bytes = pixels * kWidestDecodedPixelBytes;
    const std::int64_t megabytes = (bytes + (1 << 20) - 1) >> 20;
    return static_cast<int>(std::min<std::int64_t>(megabytes, INT_MAX));
}

// Allocates the output rows; a failure leaves the buffer without pixels.
bool AllocateBuffer(ImageBuffer& buffer, std::int32_t width, std::int32_t height,
                    PixelLayout layout) {
    buffer.width = width;
    buffer.height = height;
    buffer.layout = layout;
    buffer.pixels.reset(new (std::nothrow)
                            std::uint8_t[static_cast<std::size_t>(buffer.ByteCount())]);
    return buffer.pixels != nullptr;
}

// Makes alpha irrelevant without touching the stored colour: formats with a twin of the same
// layout without alpha are reinterpreted as that twin, palettes are made opaque. The stored RGB
// is taken as it is, so a transparent pixel keeps the colour the file gave it.
void DropAlpha(QImage& image) {
    switch (image.format()) {
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            image.reinterpretAsFormat(QImage::Format_RGB32);
            break;
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
            image.reinterpretAsFormat(QImage::Format_RGBX8888);
            break;
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied:
            image.reinterpretAsFormat(QImage::Format_RGBX64);
            break;
        case QImage::Format_A2BGR30_Premultiplied:
            image.reinterpretAsFormat(QImage::Format_BGR30);
            break;
        case QImage::Format_A2RGB30_Premultiplied:
            image.reinterpretAsFormat(QImage::Format_RGB30);
            break;
        case QImage::Format_RGBA16FPx4:
        case QImage::Format_RGBA16FPx4_Premultiplied:
            image.reinterpretAsFormat(QImage::Format_RGBX16FPx4);
            break;
        case QImage::Format_RGBA32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied:
            image.reinterpretAsFormat(QImage::Format_RGBX32FPx4);
            break;
        case QImage::Format_Mono:
        case QImage::Format_MonoLSB:
        case QImage::Format_Indexed8: {
            QList<QRgb> colors = image.colorTable();
            for (QRgb& color : colors)
                color = qRgb(qRed(color), qGreen(color), qBlue(color));
            image.setColorTable(colors);
            break;
        }
        default:
            break;
    }
}

bool IsGreyFormat(QImage::Format format) {
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
}

// Copies top-down rows of pixels of `layout` into a bottom-up buffer, zeroing the fill bytes of
// each row.
template <typename RowSource>
DecodeResult CopyRowsBottomUp(std::int32_t width, std::int32_t height, RowSource rowAt,
                              const std::atomic_bool* cancel,
                              PixelLayout layout = PixelLayout::Bgr8) {
    DecodeResult result;
    if (!AllocateBuffer(result.buffer, width, height, layout)) {
        result.status.failure = LoadFailure::NoMemory;
        result.status.width = width;
        result.status.height = height;
        return result;
    }
    const std::int64_t rowSize = RowSize(width, layout);
    const std::int64_t pixelBytes = std::int64_t{width} * PixelLayouts::BytesPerPixel(layout);
    for (std::int32_t row = 0; row < height; ++row) {
        if (row % kRowsBetweenCancelChecks == 0 && IsCancelled(cancel))
            return Failed(LoadFailure::Cancelled);
        std::uint8_t* target = result.buffer.pixels.get() + (height - 1 - row) * rowSize;
        rowAt(row, target);
        std::memset(target + pixelBytes, 0, static_cast<std::size_t>(rowSize - pixelBytes));
    }
    return result;
}

DecodeResult DecodeRows(QImage& image, std::int32_t width, std::int32_t height,
                        const std::atomic_bool* cancel);

// Only the reader of `kind`: no plugin is chosen by the content or by the file's name.
void SetUpReader(QImageReader& reader, QIODevice& device, Kind kind,
                 const ImageLoadLimits& limits) {
    reader.setDevice(&device);
    reader.setFormat(PictureFormat::QtReader(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(AllocationLimitMegabytes(limits));
}

// The share of a cut-short sequential JPEG's rows that arrived. libjpeg gives the blocks the data
// no longer reaches zero coefficients, which decode to exactly mid-grey, so in a decode at an
// eighth of the size (one pixel a block, by libjpeg's own scaling, little memory) the last row that
// is not all mid-grey is where the data ended. A picture that is itself exactly mid-grey from some
// row on reads as ending there; only files cut short are asked.
std::optional<double> JpegRowShareArrived(QIODevice& device, QSize announced,
                                          const ImageLoadLimits& limits,
                                          const std::atomic_bool* cancel) {
    if (!device.seek(0) || announced.width() <= 0 || announced.height() <= 0)
        return std::nullopt;
    QImageReader reader;
    SetUpReader(reader, device, Kind::Jpeg, limits);
    reader.setAutoTransform(false);
    // Below Qt's high-quality threshold it lets libjpeg scale while decoding.
    reader.setQuality(0);
    reader.setScaledSize(QSize((announced.width() + 7) / 8, (announced.height() + 7) / 8));
    QImage eighth;
    if (!reader.read(&eighth) || eighth.isNull() || IsCancelled(cancel))
        return std::nullopt;
    eighth.convertTo(QImage::Format_RGB32);
    constexpr QRgb kMidGrey = 0xFF808080u;
    for (int y = eighth.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(eighth.constScanLine(y));
        for (int x = 0; x < eighth.width(); ++x) {
            if ((row[x] | 0xFF000000u) != kMidGrey)
                return static_cast<double>(y + 1) / eighth.height();
        }
    }
    return 0.0;
}

// Decodes with the one Qt reader of the format the signature chose, so that a plugin for a format
// we do not read (SVG, GIF, TIFF, ...) never sees the file.
DecodeResult DecodeWithQt(QIODevice& device, Kind kind, const ImageLoadLimits& limits,
                          const std::atomic_bool* cancel) {
    QImageReader reader;
    SetUpReader(reader, device, kind, limits);

    // The header's size decides before any pixel is decoded; the environment may have lifted
    // Qt's own allocation limit, so this check does not rely on it.
    const QSize announced = reader.size();
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    const QString format = PictureFormat::Name(kind);
    BmpRows bmpRows;
    const auto damage = [&device, kind, &format, &bmpRows] {
        const bool cutShort = bmpRows.verdict == BmpVerdict::EndsEarly || IsCutShort(device, kind);
        return Failed(cutShort ? LoadFailure::Truncated : LoadFailure::Damaged, format);
    };
    std::int64_t announcedHeight = announced.height();
    // Qt's BMP reader passes a top-down bitmap's negative header height through.
    if (kind == Kind::Bmp)
        announcedHeight = std::abs(announcedHeight);
    // A header the reader could not make sense of, or could not read to its end.
    if (announced.width() < 0 || announcedHeight < 0)
        return damage();
    if (!SizeAllowed(announced.width(), announcedHeight, limits))
        return Refused(announced.width(), announcedHeight, limits, format);
    // Data far too short for the announced rows is refused before the decoder allocates them.
    LoadWarning warning = LoadWarning::None;
    if (kind == Kind::Bmp) {
        bmpRows = CheckBmpRows(device);
        if (bmpRows.verdict == BmpVerdict::CutShort)
            return Failed(LoadFailure::Truncated, format);
        if (bmpRows.verdict == BmpVerdict::EndsEarly)
            warning = LoadWarning::Truncated;
    }
    if (kind == Kind::Jpeg) {
        const qint64 readerAt = device.pos();
        bool sequentialHuffman = false;
        const std::optional<double> share =
            PictureRows::JpegRowShareAtMost(device, &sequentialHuffman);
        bool tooFew = share && *share < PictureRows::kLeastRowShare;
        if (!tooFew && sequentialHuffman && PictureEnd::JpegIsCutShort(device)) {
            const std::optional<double> arrived =
                JpegRowShareArrived(device, announced, limits, cancel);
            tooFew = arrived && *arrived < PictureRows::kLeastRowShare;
        }
        device.seek(readerAt);
        if (IsCancelled(cancel))
            return Failed(LoadFailure::Cancelled);
        if (tooFew)
            return Failed(LoadFailure::Truncated, format);
    }

    // Qt's reader gives up on run-length data cut inside a code; up to the last whole code and
    // with the end-of-bitmap code after it, it decodes the rows that arrived.
    std::optional<CSplicedDevice> ended;
    std::optional<QImageReader> endedReader;
    if (bmpRows.verdict == BmpVerdict::EndsEarly) {
        ended.emplace(device, bmpRows.coverage->codedEnd, QByteArray("\x00\x01", 2));
        endedReader.emplace();
        SetUpReader(*endedReader, *ended, kind, limits);
    }
    QImageReader& decoder = endedReader ? *endedReader : reader;
    QImage image;
    if (bmpRows.coverage) {
        // Qt's reader leaves the pixels that run-length codes skip (by a move, after the
        // end-of-bitmap code, or where the data ran out) as they were allocated, and it decodes
        // into the picture it is given when that has the right size and format: given one of
        // colour 0, they come out as in a blank bitmap.
        image =
            QImage(announced.width(), static_cast<int>(announcedHeight), QImage::Format_Indexed8);
        if (image.isNull()) {
            DecodeResult result = Failed(LoadFailure::NoMemory, format);
            result.status.width = result.buffer.width = announced.width();
            result.status.height = result.buffer.height =
                static_cast<std::int32_t>(announcedHeight);
            return result;
        }
        image.fill(0);
    }
    if (!decoder.read(&image) || image.isNull()) {
        if (IsCancelled(cancel))
            return Failed(LoadFailure::Cancelled);
        return damage();
    }
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    // Headers can lie; the decoded picture is what gets allocated next.
    if (!SizeAllowed(image.width(), image.height(), limits))
        return Refused(image.width(), image.height(), limits, format);
    // libjpeg fills in what a cut-short file lacks and succeeds; the file's structure tells.
    if (IsCutShort(device, kind))
        warning = LoadWarning::Truncated;

    // Transparency is kept where the picture has any; otherwise whatever alpha the decoder's
    // layout carries is dropped, as it means nothing.
    if (!image.hasAlphaChannel())
        DropAlpha(image);
    const QColorSpace colorSpace = image.colorSpace();
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb)) {
        // A grey picture's gamma counts as a colour picture's does; Qt converts only colour
        // layouts, so grey goes to colour first.
        if (IsGreyFormat(image.format()))
            image.convertTo(image.format() == QImage::Format_Grayscale16 ? QImage::Format_RGBX64
                                                                         : QImage::Format_RGB32);
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    DecodeResult decoded = DecodeRows(image, width, height, cancel);
    if (decoded.status.Loaded()) {
        decoded.status.warning = warning;
        decoded.status.format = format;
    }
    return decoded;
}

// Whether every pixel of a picture with alpha is opaque after all (an RGBA file that uses none
// of it): such a picture is held, and drawn, as an opaque one.
bool AllOpaque(const ImageBuffer& picture) {
    const std::int64_t rowBytes = picture.RowBytes();
    for (std::int64_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.pixels.get() + y * rowBytes;
        for (std::int32_t x = 0; x < picture.width; ++x) {
            if (row[4 * x + 3] != 0xFF)
                return false;
        }
    }
    return true;
}

// A picture with alpha as straight blue-green-red-alpha rows, which is how QImage's ARGB32 lies
// in memory on a little-endian machine.
DecodeResult DecodeRowsWithAlpha(QImage& image, std::int32_t width, std::int32_t height,
                                 const std::atomic_bool* cancel) {
    image.convertTo(QImage::Format_ARGB32);
    if (image.isNull()) {
        DecodeResult result = Failed(LoadFailure::NoMemory);
        result.status.width = result.buffer.width = width;
        result.status.height = result.buffer.height = height;
        return result;
    }
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 4;
    DecodeResult result = CopyRowsBottomUp(
        width, height,
        [&image, pixelBytes](std::int32_t row, std::uint8_t* target) {
            std::memcpy(target, image.constScanLine(row), pixelBytes);
        },
        cancel, PixelLayout::Bgra8);
    if (result.status.Loaded() && result.buffer.pixels && AllOpaque(result.buffer) &&
        !PixelLayouts::ToOpaque8(result.buffer))
        return Failed(LoadFailure::NoMemory);
    return result;
}

DecodeResult DecodeRows(QImage& image, std::int32_t width, std::int32_t height,
                        const std::atomic_bool* cancel) {
    if (image.hasAlphaChannel())
        return DecodeRowsWithAlpha(image, width, height, cancel);
    // The common decoder outputs go straight into the bottom-up rows in one pass: no second
    // full-size picture for a format conversion.
    if (image.format() == QImage::Format_RGB32) {
        return CopyRowsBottomUp(
            width, height,
            [&image, width](std::int32_t row, std::uint8_t* target) {
                const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(row));
                for (std::int32_t x = 0; x < width; ++x, target += 3) {
                    const QRgb pixel = source[x];
                    target[0] = static_cast<std::uint8_t>(pixel);
                    target[1] = static_cast<std::uint8_t>(pixel >> 8);
                    target[2] = static_cast<std::uint8_t>(pixel >> 16);
                }
            },
            cancel);
    }
    if (image.format() == QImage::Format_RGB888) {
        return CopyRowsBottomUp(
            width, height,
            [&image, width](std::int32_t row, std::uint8_t* target) {
                const std::uint8_t* source = image.constScanLine(row);
                for (std::int32_t x = 0; x < width; ++x, target += 3, source += 3) {
                    target[0] = source[2];
                    target[1] = source[1];
                    target[2] = source[0];
                }
            },
            cancel);
    }
    image.convertTo(QImage::Format_BGR888);
    if (image.isNull()) {
        // Only memory makes a valid picture fail to convert.
        DecodeResult result = Failed(LoadFailure::NoMemory);
        result.status.width = result.buffer.width = width;
        result.status.height = result.buffer.height = height;
        return result;
    }
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);

    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 3;
    return CopyRowsBottomUp(
        width, height,
        [&image, pixelBytes](std::int32_t row, std::uint8_t* target) {
            std::memcpy(target, image.constScanLine(row), pixelBytes);
        },
        cancel);
}

// stb reads through these, so the file is never held in memory as a whole and a cancel ends
// the reading.
// stb asks for more only when it needs more, and fills in zeros when there is none: a read that
// finds nothing means the file was cut short.
struct StbSource {
    CCancellableDevice* device = nullptr;
    bool ranOut = false;
};

int StbRead(void* user, char* data, int size) {
    auto* source = static_cast<StbSource*>(user);
    const qint64 got = source->device->read(data, size);
    if (got <= 0 && size > 0)
        source->ranOut = true;
    return got > 0 ? static_cast<int>(got) : 0;
}

void StbSkip(void* user, int count) {
    auto* source = static_cast<StbSource*>(user);
    const qint64 target =
        std::clamp<qint64>(source->device->pos() + count, 0, source->device->size());
    source->device->seek(target);
}

int StbEof(void* user) {
    auto* source = static_cast<StbSource*>(user);
    return source->device->IsCancelled() || source->device->atEnd() ? 1 : 0;
}

struct StbImageDeleter {
    void operator()(stbi_uc* data) const { stbi_image_free(data); }
};

DecodeResult DecodeTgaWithStb(QIODevice& device, const TgaLayout::TgaHeader& header,
                              const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    const QString format = QStringLiteral("TGA");
    if (!SizeAllowed(header.width, header.height, limits))
        return Refused(header.width, header.height, limits, format);
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    // A file too short for its own header's picture is truncated; refuse it before stb
    // allocates the whole picture for it.
    if (device.size() < TgaLayout::MinimumFileSize(header))
        return Failed(LoadFailure::Truncated, format);

    CCancellableDevice cancellable(device, cancel);
    StbSource source{&cancellable};
    const stbi_io_callbacks callbacks{&StbRead, &StbSkip, &StbEof};
    int width = 0;
    int height = 0;
    int channels = 0;
    // Decoded in the file's own channel count, so stb does not make a second full-size copy.
    std::unique_ptr<stbi_uc, StbImageDeleter> decoded(
        stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 0));
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    if (!decoded)
        return Failed(source.ranOut ? LoadFailure::Truncated : LoadFailure::Damaged, format);
    if (!SizeAllowed(width, height, limits) || width != header.width || height != header.height ||
        channels < 1 || channels > 4)
        return Failed(LoadFailure::Damaged, format);
    const LoadWarning warning = source.ranOut ? LoadWarning::Truncated : LoadWarning::None;

    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    const stbi_uc* pixels = decoded.get();
    const int pixelChannels = channels;
    // stb takes care of the vertical origin but not of the horizontal one.
    const bool mirror = header.rightToLeft;
    // Grey with alpha and 32-bit files keep their alpha.
    const bool alpha = pixelChannels == 2 || pixelChannels == 4;
    const int targetStep = alpha ? 4 : 3;
    DecodeResult result = CopyRowsBottomUp(
        width, height,
        [pixels, stride, pixelChannels, width, mirror, alpha,
         targetStep](std::int32_t row, std::uint8_t* target) {
            const stbi_uc* rowStart = pixels + static_cast<std::size_t>(row) * stride;
            for (int x = 0; x < width; ++x, target += targetStep) {
                const int sourceX = mirror ? width - 1 - x : x;
                const stbi_uc* pixel = rowStart + static_cast<std::size_t>(sourceX) * pixelChannels;
                if (pixelChannels < 3) {
                    target[0] = target[1] = target[2] = pixel[0];
                } else {
                    target[0] = pixel[2];
                    target[1] = pixel[1];
                    target[2] = pixel[0];
                }
                if (alpha)
                    target[3] = pixel[pixelChannels - 1];
            }
        },
        cancel, alpha ? PixelLayout::Bgra8 : PixelLayout::Bgr8);
    if (result.status.Loaded() && result.buffer.pixels && alpha && AllOpaque(result.buffer) &&
        !PixelLayouts::ToOpaque8(result.buffer))
        return Failed(LoadFailure::NoMemory, format);
    if (result.status.Loaded()) {
        result.status.warning = warning;
        result.status.format = format;
    }
    return result;
}

DecodeResult DecodeWithQtFromStart(QIODevice& device, Kind kind, const ImageLoadLimits& limits,
                                   const std::atomic_bool* cancel) {
    CCancellableDevice cancellable(device, cancel);
    return DecodeWithQt(cancellable, kind, limits, cancel);
}

// Passes the bands on and remembers the size they are of.
class SizeRecordingSink : public IBandSink {
public:
    explicit SizeRecordingSink(IBandSink& target) : m_Target(target) {}
    bool Start(std::int32_t width, std::int32_t height) override {
        m_nWidth = width;
        m_nHeight = height;
        return m_Target.Start(width, height);
    }
    std::uint8_t* Acquire(std::int32_t rows) override { return m_Target.Acquire(rows); }
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override {
        return m_Target.Commit(bottomRow, rows);
    }
    void Discard() override { m_Target.Discard(); }

    std::int32_t Width() const { return m_nWidth; }
    std::int32_t Height() const { return m_nHeight; }

private:
    IBandSink& m_Target;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
};

// The direct band decoder of `kind`, where there is one. Nothing when it declined the file, which
// the general path then decodes from its start.
std::optional<DecodeResult> DecodeInBands(QIODevice& device, Kind kind,
                                          const ImageLoadLimits& limits, IBandSink& sink,
                                          const std::atomic_bool* cancel) {
    if (kind != Kind::Jpeg && kind != Kind::Png)
        return std::nullopt;
    CCancellableDevice cancellable(device, cancel);
    SizeRecordingSink recording(sink);
    const BandDecoders::Outcome outcome =
        kind == Kind::Jpeg ? BandDecoders::DecodeJpeg(cancellable, limits, recording, cancel)
                           : BandDecoders::DecodePng(cancellable, limits, recording, cancel);
    if (outcome == BandDecoders::Outcome::Declined) {
        device.seek(0);
        return std::nullopt;
    }
    if (outcome == BandDecoders::Outcome::Stopped)
        return Failed(LoadFailure::Cancelled);
    DecodeResult result;
    result.banded = true;
    result.status.format = PictureFormat::Name(kind);
    result.buffer.width = recording.Width();
    result.buffer.height = recording.Height();
    return result;
}

// The limits the general path decodes under: it holds the whole picture, so it waits for the
// driver's own limit where that is still to come.
ImageLoadLimits SettledLimits(const ImageLoadLimits& limits) {
    ImageLoadLimits settled = limits;
    if (limits.driverMaxSide) {
        settled.maxSide = limits.driverMaxSide();
        settled.driverMaxSide = nullptr;
    }
    return settled;
}

// A 16-bit PNG with its 16 bits; nothing when the general path is to decode it after all.
std::optional<DecodeResult> DecodeSixteenBitPng(QIODevice& device, const ImageLoadLimits& limits,
                                                const std::atomic_bool* cancel) {
    CCancellableDevice cancellable(device, cancel);
    DecodeResult result;
    switch (Png16Decoder::Decode(cancellable, SettledLimits(limits), cancel, result.buffer)) {
        case Png16Decoder::Outcome::Done:
            result.status.format = PictureFormat::Name(Kind::Png);
            return result;
        case Png16Decoder::Outcome::Cancelled:
            return Failed(LoadFailure::Cancelled);
        case Png16Decoder::Outcome::NoMemory:
        case Png16Decoder::Outcome::Declined:
            break;
    }
    // Out of memory the general path finds out for itself, and says so as it always has.
    device.seek(0);
    return std::nullopt;
}

// Only the formats we name are decoded, chosen by their content. TGA has no signature: a .tga
// name and a header that passes TGA's checks take its place. No signature of a format we read
// passes those checks, so putting TGA first matters only against weak ones (an uncompressed TGA
// can begin like a CUR cursor). Without the name such a header is told apart, but not decoded:
// too much data passes for a TGA header.
DecodeResult DecodeDevice(QIODevice& device, bool namedAsTga, const ImageLoadLimits& limits,
                          IBandSink* sink, const std::atomic_bool* cancel) {
    const QByteArray head = device.peek(PictureFormat::kSignatureBytes);
    const auto tgaHeader =
        TgaLayout::ParseTgaHeader(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                  static_cast<std::size_t>(head.size()));
    if (namedAsTga && tgaHeader)
        return DecodeTgaWithStb(device, *tgaHeader, SettledLimits(limits), cancel);
    const Kind kind = PictureFormat::Recognise(head);
    if (sink != nullptr) {
        if (std::optional<DecodeResult> banded = DecodeInBands(device, kind, limits, *sink, cancel))
            return std::move(*banded);
    }
    if (kind == Kind::Png && Png16Decoder::IsSixteenBit(head)) {
        if (std::optional<DecodeResult> wide = DecodeSixteenBitPng(device, limits, cancel))
            return std::move(*wide);
    }
    if (!PictureFormat::QtReader(kind).isEmpty())
        return DecodeWithQtFromStart(device, kind, SettledLimits(limits), cancel);
    if (kind != Kind::Unknown)
        return Failed(LoadFailure::UnknownFormat, PictureFormat::Name(kind));
    if (tgaHeader)
        return Failed(LoadFailure::UnnamedTga, QStringLiteral("TGA"));
    return Failed(LoadFailure::UnknownFormat);
}

// Hands the picture over. As before, a picture decoded but not allocated counts as delivered,
// with null pixels; its status says NoMemory.
bool DeliverResult(DecodeResult result, ImageBuffer& picture, const std::atomic_bool* cancel,
                   LoadStatus& status, bool& banded) {
    status = std::move(result.status);
    banded = result.banded && status.Loaded();
    if (IsCancelled(cancel)) {
        status = LoadStatus{};
        status.failure = LoadFailure::Cancelled;
    }
    if (!status.Loaded() && status.failure != LoadFailure::NoMemory)
        return false;
    picture = std::move(result.buffer);
    return true;
}

bool LoadFromDevice(QIODevice& device, bool namedAsTga, ImageBuffer& picture,
                    const ImageLoadLimits& limits, IBandSink* sink, const std::atomic_bool* cancel,
                    LoadStatus& status, bool& banded) {
    banded = false;
    if (device.size() == 0) {
        status.failure = LoadFailure::Empty;
        return false;
    }
    try {
        return DeliverResult(DecodeDevice(device, namedAsTga, limits, sink, cancel), picture,
                             cancel, status, banded);
    } catch (const std::bad_alloc&) {
        picture = ImageBuffer{};
        status = LoadStatus{};
        status.failure = LoadFailure::NoMemory;
        return false;
    } catch (...) {
        // A decoder that throws has not decoded the file.
        picture = ImageBuffer{};
        status = LoadStatus{};
        status.failure = LoadFailure::Damaged;
        return false;
    }
}

QString SystemText(int error) {
    return QString::fromStdString(std::error_code(error, std::generic_category()).message());
}

// Why a path cannot be read as a picture file, from what the system says of it; None when it is
// a regular file.
LoadFailure CheckReadablePath(const QByteArray& path, QString& systemReason) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        const int error = errno;
        switch (error) {
            case ENOENT:
            case ENOTDIR:
                return LoadFailure::NotFound;
            case EACCES:
            case EPERM:
                return LoadFailure::PermissionDenied;
            default:
                systemReason = SystemText(error);
                return LoadFailure::ReadError;
        }
    }
    if (S_ISDIR(info.st_mode))
        return LoadFailure::IsFolder;
    // Devices and pipes could stream forever; only regular files are pictures.
    if (!S_ISREG(info.st_mode))
        return LoadFailure::NotAFile;
    return LoadFailure::None;
}

// Why a file could not be opened for reading, right after the failed open.
LoadFailure OpenFailure(int error, QString& systemReason) {
    switch (error) {
        case ENOENT:
            return LoadFailure::NotFound;
        case EACCES:
        case EPERM:
            return LoadFailure::PermissionDenied;
        default:
            systemReason = SystemText(error);
            return LoadFailure::ReadError;
    }
}

// The folder a file name is in, as the system's bytes.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool HasAccess(const QByteArray& path, int mode) {
    // The effective user's rights, as the open itself would see them.
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

// Why QSaveFile could not open `path`, asked of the system after the fact.
SaveFailure OpenForWritingFailure(const QByteArray& path, const QString& errorString,
                                  QString& systemReason) {
    struct stat info {};
    const bool exists = ::stat(path.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return SaveFailure::IsFolder;
    const QByteArray folder = FolderOf(path);
    if (::stat(folder.constData(), &info) != 0) {
        if (errno == EACCES || errno == EPERM)
            return SaveFailure::PermissionDenied;
        return SaveFailure::FolderMissing;
    }
    if (!S_ISDIR(info.st_mode))
        return SaveFailure::FolderMissing;
    if (!HasAccess(folder, W_OK | X_OK) && errno == EACCES)
        return SaveFailure::PermissionDenied;
    if (exists && !HasAccess(path, W_OK) && errno == EACCES)
        return SaveFailure::PermissionDenied;
    systemReason = errorString;
    return SaveFailure::WriteError;
}

SaveFailure OpenForWritingFailure(const QString& path, const QSaveFile& file,
                                  QString& systemReason) {
    return OpenForWritingFailure(QFile::encodeName(path), file.errorString(), systemReason);
}

// Why writing or committing failed: a full disk is told apart from the rest.
SaveFailure WriteFailure(const QFileDevice& file, QString& systemReason) {
    if (file.error() == QFileDevice::ResourceError)
        return SaveFailure::DiskFull;
    systemReason = file.errorString();
    return SaveFailure::WriteError;
}

// Unbuffered, so that each write reaches the system at once: a short write is retried and the
// retry's error is the system's own (ENOSPC is ResourceError). Through Qt's write buffer a full
// disk shows only as a short write with no reason.
constexpr QIODevice::OpenMode kSaveMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

bool WriteAll(QFileDevice& file, const char* data, qint64 size) {
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

SaveStatus SaveFailed(SaveFailure failure, const QString& systemReason = {}) {
    SaveStatus status;
    status.failure = failure;
    status.systemReason = systemReason;
    return status;
}

SaveFailure SystemWriteFailure(int error, QString& systemReason) {
    if (error == ENOSPC || error == EDQUOT)
        return SaveFailure::DiskFull;
    systemReason = SystemText(error);
    return SaveFailure::WriteError;
}

// What QSaveFile does, for a name that a QString cannot hold: a temporary file beside the target,
// created with the rights the umask allows, given an existing target's rights before it is
// renamed over it, and removed when the save does not complete.
class NativeSaveFile : public QFile {
public:
    explicit NativeSaveFile(QByteArray target) : m_Target(std::move(target)) {}
    ~NativeSaveFile() override {
        if (!m_Temporary.isEmpty()) {
            close();
            ::unlink(m_Temporary.constData());
        }
    }
    NativeSaveFile(const NativeSaveFile&) = delete;
    NativeSaveFile& operator=(const NativeSaveFile&) = delete;

    // errno when false.
    bool OpenTemporary() {
        for (int attempt = 0; attempt < 64; ++attempt) {
            const QByteArray name =
                m_Target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                m_Temporary = name;
                return open(fd, kSaveMode, QFileDevice::AutoCloseHandle);
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    // errno when false; the target is untouched then.
    bool Commit() {
        struct stat old {};
        if (::stat(m_Target.constData(), &old) == 0 && S_ISREG(old.st_mode) &&
            ::fchmod(handle(), old.st_mode & 07777) != 0)
            return false;
        if (::fsync(handle()) != 0)
            return false;
        close();
        if (::rename(m_Temporary.constData(), m_Target.constData()) != 0)
            return false;
        m_Temporary.clear();
        return true;
    }

private:
    QByteArray m_Target;
    QByteArray m_Temporary;
};

// The BMP's header and rows; false when a write failed.
bool WriteBmp(QFileDevice& file, std::int32_t width, std::int32_t height,
              const std::uint8_t* pixels) {
    const auto header = BmpLayout::BuildBmpHeader24(width, height);
    if (!WriteAll(file, reinterpret_cast<const char*>(header.data()), BmpLayout::kHeaderSize))
        return false;
    const std::int64_t rowSize = RowSize(width);
    const std::int64_t pixelBytes = std::int64_t{width} * 3;
    QByteArray line(rowSize, '\0');
    for (std::int32_t row = 0; row < height; ++row) {
        // The caller's fill bytes carry no meaning; the file gets zeros there.
        std::memcpy(line.data(), pixels + row * rowSize, static_cast<std::size_t>(pixelBytes));
        if (!WriteAll(file, line.constData(), rowSize))
            return false;
    }
    return true;
}

// The PNG in memory, so that the file is written as the BMP is and a failure has the system's
// reason rather than the encoder's. None, NothingToSave or NoMemory.
SaveFailure EncodePng(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                      QByteArray& encoded) {
    if (pixels == nullptr || width <= 0 || height <= 0)
        return SaveFailure::NothingToSave;
    return PngEncoder::Encode(width, height, pixels, encoded) ? SaveFailure::None
                                                              : SaveFailure::NoMemory;
}

// A save through NativeSaveFile; `write` writes the whole file.
SaveStatus SaveNative(const QByteArray& target, const std::function<bool(QFileDevice&)>& write) {
    NativeSaveFile file(target);
    SaveStatus status;
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
        status.failure = SaveFailure::IsFolder;
        return status;
    }
    if (!file.OpenTemporary()) {
        const int error = errno;
        status.failure = OpenForWritingFailure(target, SystemText(error), status.systemReason);
        return status;
    }
    if (!write(file)) {
        status.failure = WriteFailure(file, status.systemReason);
        return status;
    }
    if (!file.Commit())
        status.failure = SystemWriteFailure(errno, status.systemReason);
    return status;
}

bool IsTgaName(const QString& name) {
    return QFileInfo(name).suffix().compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0;
}

// The callers of the 24-bit loads get the picture as opaque 8-bit rows, as they always did.
bool DeliverOpaque8(bool loaded, ImageBuffer& picture, std::int32_t& width, std::int32_t& height,
                    std::unique_ptr<std::uint8_t[]>& pixels, LoadStatus& status) {
    if (!PixelLayouts::ToOpaque8(picture)) {
        picture.pixels.reset();
        status.failure = LoadFailure::NoMemory;
        status.width = picture.width;
        status.height = picture.height;
    }
    width = loaded ? picture.width : 0;
    height = loaded ? picture.height : 0;
    pixels = loaded ? std::move(picture.pixels) : nullptr;
    return loaded;
}

void ClearOutputs(std::int32_t& width, std::int32_t& height,
                  std::unique_ptr<std::uint8_t[]>& pixels) {
    width = 0;
    height = 0;
    pixels.reset();
}

}  // namespace

CImageIO::CImageIO(MessageSink sink) : m_Sink(std::move(sink)) {}

void CImageIO::Notify(const QString& text) const {
    if (m_Sink)
        m_Sink(text);
}

bool CImageIO::LoadBmpResource(std::uint16_t resourceId, std::int32_t& width, std::int32_t& height,
                               std::unique_ptr<std::uint8_t[]>& pixels, bool withAlpha) {
    ClearOutputs(width, height, pixels);
    try {
        const int bytesPerPixel = withAlpha ? 4 : 3;
        const QResource resource(QStringLiteral(":/RT_BITMAP/%1").arg(resourceId));
        if (!resource.isValid())
            return false;
        const QByteArray data = resource.uncompressedData();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
        const auto header =
            BmpLayout::ParseDibInfoHeader(bytes, static_cast<std::size_t>(data.size()));
        if (!header)
            return false;
        if (header->bitCount != bytesPerPixel * 8) {
            Notify(QStringLiteral("Number of channels is not correct"));
            return false;
        }
        // Only a plain packed DIB can be copied as it is: a 40-byte header, no colour table,
        // uncompressed, bottom-up, and as many pixel bytes as the header promises.
        if (header->headerSize != BmpLayout::kInfoHeaderSize ||
            header->compression != BmpLayout::kCompressionRgb || header->colorsUsed != 0)
            return false;
        const auto pixelBytes = BmpLayout::DibPixelDataSize(*header);
        if (!pixelBytes || BmpLayout::kInfoHeaderSize + *pixelBytes > data.size())
            return false;
        std::unique_ptr<std::uint8_t[]> copy(
            new (std::nothrow) std::uint8_t[static_cast<std::size_t>(*pixelBytes)]);
        if (!copy)
            return false;
        std::memcpy(copy.get(), bytes + BmpLayout::kInfoHeaderSize,
                    static_cast<std::size_t>(*pixelBytes));
        width = header->width;
        height = header->height;
        pixels = std::move(copy);
        return true;
    } catch (...) {
        ClearOutputs(width, height, pixels);
        return false;
    }
}

bool CImageIO::LoadImageFile(const QString& path, std::int32_t& width, std::int32_t& height,
                             std::unique_ptr<std::uint8_t[]>& pixels, const ImageLoadLimits& limits,
                             const std::atomic_bool* cancel) {
    return LoadImageFile(NativePath::FromString(path), width, height, pixels, limits, cancel);
}

bool CImageIO::LoadImageFile(const NativePath& path, std::int32_t& width, std::int32_t& height,
                             std::unique_ptr<std::uint8_t[]>& pixels, const ImageLoadLimits& limits,
                             const std::atomic_bool* cancel) {
    ImageBuffer picture;
    const bool loaded = LoadFile(path, nullptr, picture, limits, cancel);
    return DeliverOpaque8(loaded, picture, width, height, pixels, m_LoadStatus);
}

bool CImageIO::LoadImageFile(const NativePath& path, IBandSink& sink, std::int32_t& width,
                             std::int32_t& height, std::unique_ptr<std::uint8_t[]>& pixels,
                             const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    ImageBuffer picture;
    const bool loaded = LoadFile(path, &sink, picture, limits, cancel);
    return DeliverOpaque8(loaded, picture, width, height, pixels, m_LoadStatus);
}

bool CImageIO::LoadPicture(const NativePath& path, IBandSink* sink, ImageBuffer& picture,
                           const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    return LoadFile(path, sink, picture, limits, cancel);
}

bool CImageIO::LoadPictureData(const QByteArray& data, const QString& nameHint, IBandSink* sink,
                               ImageBuffer& picture, const ImageLoadLimits& limits,
                               const std::atomic_bool* cancel) {
    return LoadData(data, nameHint, sink, picture, limits, cancel);
}

bool CImageIO::LoadFile(const NativePath& path, IBandSink* sink, ImageBuffer& picture,
                        const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    picture = ImageBuffer{};
    m_LoadStatus = LoadStatus{};
    m_bLastBanded = false;
    try {
        m_LoadStatus.failure = CheckReadablePath(path.bytes, m_LoadStatus.systemReason);
        if (!m_LoadStatus.Loaded())
            return false;
        // Non-blocking, so that a name turned into a FIFO since the check cannot hang the open;
        // it is refused below. A regular file reads as it would without.
        const int fd = ::open(path.bytes.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            const int error = errno;
            m_LoadStatus.failure = OpenFailure(error, m_LoadStatus.systemReason);
            return false;
        }
        QFile file;
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            m_LoadStatus.failure = LoadFailure::NotAFile;
            return false;
        }
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            m_LoadStatus.failure = LoadFailure::ReadError;
            m_LoadStatus.systemReason = file.errorString();
            return false;
        }
        return LoadFromDevice(file, IsTgaName(path.Display()), picture, limits, sink, cancel,
                              m_LoadStatus, m_bLastBanded);
    } catch (...) {
        picture = ImageBuffer{};
        m_LoadStatus = LoadStatus{};
        m_LoadStatus.failure = LoadFailure::NoMemory;
        m_bLastBanded = false;
        return false;
    }
}

bool CImageIO::LoadImageData(const QByteArray& data, const QString& nameHint, std::int32_t& width,
                             std::int32_t& height, std::unique_ptr<std::uint8_t[]>& pixels,
                             const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    ImageBuffer picture;
    const bool loaded = LoadData(data, nameHint, nullptr, picture, limits, cancel);
    return DeliverOpaque8(loaded, picture, width, height, pixels, m_LoadStatus);
}

bool CImageIO::LoadImageData(const QByteArray& data, const QString& nameHint, IBandSink& sink,
                             std::int32_t& width, std::int32_t& height,
                             std::unique_ptr<std::uint8_t[]>& pixels,
                             const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    ImageBuffer picture;
    const bool loaded = LoadData(data, nameHint, &sink, picture, limits, cancel);
    return DeliverOpaque8(loaded, picture, width, height, pixels, m_LoadStatus);
}

bool CImageIO::LoadData(const QByteArray& data, const QString& nameHint, IBandSink* sink,
                        ImageBuffer& picture, const ImageLoadLimits& limits,
                        const std::atomic_bool* cancel) {
    picture = ImageBuffer{};
    m_LoadStatus = LoadStatus{};
    m_bLastBanded = false;
    try {
        QBuffer buffer;
        buffer.setData(data);
        if (!buffer.open(QIODevice::ReadOnly)) {
            m_LoadStatus.failure = LoadFailure::ReadError;
            return false;
        }
        return LoadFromDevice(buffer, IsTgaName(nameHint), picture, limits, sink, cancel,
                              m_LoadStatus, m_bLastBanded);
    } catch (...) {
        picture = ImageBuffer{};
        m_LoadStatus = LoadStatus{};
        m_LoadStatus.failure = LoadFailure::NoMemory;
        m_bLastBanded = false;
        return false;
    }
}

bool CImageIO::SaveBmpFile(const QString& path, std::int32_t width, std::int32_t height,
                           const std::uint8_t* pixels) {
    m_SaveStatus = SaveStatus{};
    if (pixels == nullptr || !BmpLayout::FitsBmpHeader24(width, height)) {
        m_SaveStatus = SaveFailed(SaveFailure::NothingToSave);
        return false;
    }
    try {
        QSaveFile file(path);
        if (!file.open(kSaveMode)) {
            m_SaveStatus.failure = OpenForWritingFailure(path, file, m_SaveStatus.systemReason);
            return false;
        }
        // Only a complete file replaces the target; leaving early discards the temporary one.
        // QSaveFile gives the new file the old one's permissions.
        if (WriteBmp(file, width, height, pixels) && file.commit())
            return true;
        m_SaveStatus.failure = WriteFailure(file, m_SaveStatus.systemReason);
        return false;
    } catch (...) {
        m_SaveStatus = SaveFailed(SaveFailure::NoMemory);
        return false;
    }
}

bool CImageIO::SavePngFile(const QString& path, std::int32_t width, std::int32_t height,
                           const std::uint8_t* pixels) {
    m_SaveStatus = SaveStatus{};
    try {
        QByteArray encoded;
        const SaveFailure encoding = EncodePng(width, height, pixels, encoded);
        if (encoding != SaveFailure::None) {
            m_SaveStatus = SaveFailed(encoding);
            return false;
        }
        QSaveFile file(path);
        if (!file.open(kSaveMode)) {
            m_SaveStatus.failure = OpenForWritingFailure(path, file, m_SaveStatus.systemReason);
            return false;
        }
        if (!WriteAll(file, encoded.constData(), encoded.size()) || !file.commit()) {
            m_SaveStatus.failure = WriteFailure(file, m_SaveStatus.systemReason);
            return false;
        }
        return true;
    } catch (...) {
        m_SaveStatus = SaveFailed(SaveFailure::NoMemory);
        return false;
    }
}

bool CImageIO::SavePictureFile(const QString& path, std::int32_t width, std::int32_t height,
                               const std::uint8_t* pixels) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return SavePngFile(path, width, height, pixels);
    if (suffix.isEmpty() || suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return SaveBmpFile(path, width, height, pixels);
    m_SaveStatus = SaveFailed(SaveFailure::UnsupportedFormat);
    return false;
}

bool CImageIO::SavePictureFile(const NativePath& path, std::int32_t width, std::int32_t height,
                               const std::uint8_t* pixels) {
    if (path.FitsQString())
        return SavePictureFile(path.Display(), width, height, pixels);
    m_SaveStatus = SaveStatus{};
    const QString suffix = QFileInfo(path.Display()).suffix();
    try {
        if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0) {
            QByteArray encoded;
            const SaveFailure encoding = EncodePng(width, height, pixels, encoded);
            if (encoding != SaveFailure::None) {
                m_SaveStatus = SaveFailed(encoding);
                return false;
            }
            m_SaveStatus = SaveNative(path.bytes, [&encoded](QFileDevice& file) {
                return WriteAll(file, encoded.constData(), encoded.size());
            });
        } else if (suffix.isEmpty() ||
                   suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
            if (pixels == nullptr || !BmpLayout::FitsBmpHeader24(width, height)) {
                m_SaveStatus = SaveFailed(SaveFailure::NothingToSave);
                return false;
            }
            m_SaveStatus = SaveNative(path.bytes, [&](QFileDevice& file) {
                return WriteBmp(file, width, height, pixels);
            });
        } else {
            m_SaveStatus = SaveFailed(SaveFailure::UnsupportedFormat);
        }
    } catch (...) {
        m_SaveStatus = SaveFailed(SaveFailure::NoMemory);
    }
    return m_SaveStatus.Saved();
}

bool CImageIO::SavePictureFile(const NativePath& path, const ImageBuffer& picture) {
    if (picture.layout == PixelLayout::Bgr8)
        return SavePictureFile(path, picture.width, picture.height, picture.pixels.get());
    m_SaveStatus = SaveStatus{};
    if (picture.layout != PixelLayout::Bgr16 || !picture.pixels || picture.width <= 0 ||
        picture.height <= 0) {
        m_SaveStatus = SaveFailed(SaveFailure::NothingToSave);
        return false;
    }
    const QString suffix = QFileInfo(path.Display()).suffix();
    try {
        if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0) {
            QByteArray encoded;
            if (!PngEncoder::Encode(picture.width, picture.height, picture.pixels.get(), encoded,
                                    PixelLayout::Bgr16)) {
                m_SaveStatus = SaveFailed(SaveFailure::NoMemory);
                return false;
            }
            m_SaveStatus = SaveNative(path.bytes, [&encoded](QFileDevice& file) {
                return WriteAll(file, encoded.constData(), encoded.size());
            });
            return m_SaveStatus.Saved();
        }
        // Every other name takes what the 8-bit rows of the same view give it.
        ImageBuffer eight;
        eight.width = picture.width;
        eight.height = picture.height;
        eight.layout = picture.layout;
        eight.pixels.reset(new std::uint8_t[static_cast<std::size_t>(picture.ByteCount())]);
        std::memcpy(eight.pixels.get(), picture.pixels.get(),
                    static_cast<std::size_t>(picture.ByteCount()));
        if (!PixelLayouts::ToOpaque8(eight)) {
            m_SaveStatus = SaveFailed(SaveFailure::NoMemory);
            return false;
        }
        return SavePictureFile(path, eight.width, eight.height, eight.pixels.get());
    } catch (...) {
        m_SaveStatus = SaveFailed(SaveFailure::NoMemory);
        return false;
    }
}

NativePath NativePath::FromString(const QString& path) {
    return NativePath{QFile::encodeName(path)};
}

QString NativePath::Display() const {
    return QFile::decodeName(bytes);
}

bool NativePath::FitsQString() const {
    return QFile::encodeName(Display()) == bytes;
}
