#include "CImageIO.h"

#include <stb_image.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QSaveFile>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "BmpLayout.h"
#include "CCancellableDevice.h"
#include "TgaLayout.h"

namespace {

// What a decode produced: refused or failed, decoded but not allocated, or a full buffer.
enum class DecodeStatus { Failed, TooLarge, NoMemory, Decoded };

struct DecodeResult {
    DecodeStatus status = DecodeStatus::Failed;
    ImageBuffer buffer;
};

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

bool SizeAllowed(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits) {
    return SideAllowed(width, limits) && SideAllowed(height, limits);
}

// A refusal for size: larger than any texture can be is told apart from a broken header.
DecodeResult Refused(std::int64_t width, std::int64_t height, const ImageLoadLimits& limits) {
    DecodeResult result;
    if (width > limits.maxSide || height > limits.maxSide)
        result.status = DecodeStatus::TooLarge;
    return result;
}

int AllocationLimitMegabytes(const ImageLoadLimits& limits) {
    const std::int64_t side = std::max<std::int64_t>(limits.maxSide, 1);
    const std::int64_t bytes = side * side * kWidestDecodedPixelBytes;
    const std::int64_t megabytes = (bytes + (1 << 20) - 1) >> 20;
    return static_cast<int>(std::min<std::int64_t>(megabytes, INT_MAX));
}

bool StartsWith(const QByteArray& head, const char* signature, qsizetype length) {
    return head.size() >= length && std::memcmp(head.constData(), signature, length) == 0;
}

// Files that announce themselves as PNG, JPEG or BMP always go to Qt, whatever their name.
bool HasQtSignature(const QByteArray& head) {
    return StartsWith(head, "\x89PNG", 4) || StartsWith(head, "\xFF\xD8", 2) ||
           StartsWith(head, "BM", 2);
}

// Allocates the output rows; a failure leaves the buffer without pixels.
bool AllocateBuffer(ImageBuffer& buffer, std::int32_t width, std::int32_t height) {
    buffer.width = width;
    buffer.height = height;
    buffer.pixels.reset(new (std::nothrow)
                            std::uint8_t[static_cast<std::size_t>(RowSize(width) * height)]);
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

// Copies top-down rows of 3-byte blue-green-red pixels into a bottom-up buffer, zeroing the fill
// bytes of each row.
template <typename RowSource>
DecodeResult CopyRowsBottomUp(std::int32_t width, std::int32_t height, RowSource rowAt,
                              const std::atomic_bool* cancel) {
    DecodeResult result;
    if (!AllocateBuffer(result.buffer, width, height)) {
        result.status = DecodeStatus::NoMemory;
        return result;
    }
    const std::int64_t rowSize = RowSize(width);
    const std::int64_t pixelBytes = std::int64_t{width} * 3;
    for (std::int32_t row = 0; row < height; ++row) {
        if (row % kRowsBetweenCancelChecks == 0 && IsCancelled(cancel))
            return {};
        std::uint8_t* target = result.buffer.pixels.get() + (height - 1 - row) * rowSize;
        rowAt(row, target);
        std::memset(target + pixelBytes, 0, static_cast<std::size_t>(rowSize - pixelBytes));
    }
    result.status = DecodeStatus::Decoded;
    return result;
}

DecodeResult DecodeWithQt(QIODevice& device, const ImageLoadLimits& limits,
                          const std::atomic_bool* cancel) {
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(AllocationLimitMegabytes(limits));

    // The header's size decides before any pixel is decoded; the environment may have lifted
    // Qt's own allocation limit, so this check does not rely on it.
    const QSize announced = reader.size();
    std::int64_t announcedHeight = announced.height();
    // Qt's BMP reader passes a top-down bitmap's negative header height through.
    if (reader.format() == "bmp")
        announcedHeight = std::abs(announcedHeight);
    if (IsCancelled(cancel))
        return {};
    if (!SizeAllowed(announced.width(), announcedHeight, limits))
        return Refused(announced.width(), announcedHeight, limits);

    QImage image;
    if (!reader.read(&image) || image.isNull() || IsCancelled(cancel))
        return {};
    // Headers can lie; the decoded picture is what gets allocated next.
    if (!SizeAllowed(image.width(), image.height(), limits))
        return Refused(image.width(), image.height(), limits);

    DropAlpha(image);
    const QColorSpace colorSpace = image.colorSpace();
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb) &&
        !IsGreyFormat(image.format()))
        image.convertToColorSpace(QColorSpace::SRgb);
    if (IsCancelled(cancel))
        return {};
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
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
        DecodeResult result;
        result.status = DecodeStatus::NoMemory;
        result.buffer.width = width;
        result.buffer.height = height;
        return result;
    }
    if (IsCancelled(cancel))
        return {};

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
struct StbSource {
    CCancellableDevice* device = nullptr;
};

int StbRead(void* user, char* data, int size) {
    auto* source = static_cast<StbSource*>(user);
    const qint64 got = source->device->read(data, size);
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
    if (!SizeAllowed(header.width, header.height, limits))
        return Refused(header.width, header.height, limits);
    // A file too short for its own header's picture is truncated; refuse it before stb
    // allocates the whole picture for it.
    if (device.size() < TgaLayout::MinimumFileSize(header) || IsCancelled(cancel))
        return {};

    CCancellableDevice cancellable(device, cancel);
    StbSource source{&cancellable};
    const stbi_io_callbacks callbacks{&StbRead, &StbSkip, &StbEof};
    int width = 0;
    int height = 0;
    int channels = 0;
    // Decoded in the file's own channel count, so stb does not make a second full-size copy.
    std::unique_ptr<stbi_uc, StbImageDeleter> decoded(
        stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 0));
    if (!decoded || IsCancelled(cancel))
        return {};
    if (!SizeAllowed(width, height, limits) || width != header.width || height != header.height ||
        channels < 1 || channels > 4)
        return {};

    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    const stbi_uc* pixels = decoded.get();
    const int pixelChannels = channels;
    // stb takes care of the vertical origin but not of the horizontal one.
    const bool mirror = header.rightToLeft;
    return CopyRowsBottomUp(
        width, height,
        [pixels, stride, pixelChannels, width, mirror](std::int32_t row, std::uint8_t* target) {
            const stbi_uc* rowStart = pixels + static_cast<std::size_t>(row) * stride;
            for (int x = 0; x < width; ++x, target += 3) {
                const int sourceX = mirror ? width - 1 - x : x;
                const stbi_uc* pixel = rowStart + static_cast<std::size_t>(sourceX) * pixelChannels;
                if (pixelChannels < 3) {
                    // Grey, with or without alpha.
                    target[0] = target[1] = target[2] = pixel[0];
                } else {
                    target[0] = pixel[2];
                    target[1] = pixel[1];
                    target[2] = pixel[0];
                }
            }
        },
        cancel);
}

DecodeResult DecodeWithQtFromStart(QIODevice& device, const ImageLoadLimits& limits,
                                   const std::atomic_bool* cancel) {
    CCancellableDevice cancellable(device, cancel);
    return DecodeWithQt(cancellable, limits, cancel);
}

DecodeResult DecodeDevice(QIODevice& device, bool namedAsTga, const ImageLoadLimits& limits,
                          const std::atomic_bool* cancel) {
    const QByteArray head = device.peek(static_cast<qint64>(TgaLayout::kHeaderSize));
    if (!HasQtSignature(head)) {
        // TGA has no signature: a plausible header decides, together with the name or Qt not
        // knowing the content. Qt's own TGA plugin reads too few real files to be asked.
        const auto tgaHeader =
            TgaLayout::ParseTgaHeader(reinterpret_cast<const std::uint8_t*>(head.constData()),
                                      static_cast<std::size_t>(head.size()));
        if (tgaHeader) {
            const QByteArray qtFormat =
                namedAsTga ? QByteArray() : QImageReader::imageFormat(&device);
            if (namedAsTga || qtFormat.isEmpty() || qtFormat == "tga")
                return DecodeTgaWithStb(device, *tgaHeader, limits, cancel);
            // Weak signatures overlap (a TGA header can pass for an ICO or CUR one): when Qt
            // claims the content but cannot decode it, it is read as the TGA it also looks like.
            DecodeResult fromQt = DecodeWithQtFromStart(device, limits, cancel);
            if (fromQt.status == DecodeStatus::NoMemory || fromQt.status == DecodeStatus::Decoded ||
                IsCancelled(cancel))
                return fromQt;
            return DecodeTgaWithStb(device, *tgaHeader, limits, cancel);
        }
    }
    return DecodeWithQtFromStart(device, limits, cancel);
}

bool DeliverResult(DecodeResult result, std::int32_t& width, std::int32_t& height,
                   std::unique_ptr<std::uint8_t[]>& pixels, const std::atomic_bool* cancel,
                   bool& tooLarge) {
    tooLarge = result.status == DecodeStatus::TooLarge;
    if (result.status == DecodeStatus::Failed || tooLarge || IsCancelled(cancel))
        return false;
    width = result.buffer.width;
    height = result.buffer.height;
    pixels = std::move(result.buffer.pixels);
    return true;
}

bool LoadFromDevice(QIODevice& device, bool namedAsTga, std::int32_t& width, std::int32_t& height,
                    std::unique_ptr<std::uint8_t[]>& pixels, const ImageLoadLimits& limits,
                    const std::atomic_bool* cancel, bool& tooLarge) {
    try {
        return DeliverResult(DecodeDevice(device, namedAsTga, limits, cancel), width, height,
                             pixels, cancel, tooLarge);
    } catch (...) {
        // A decoder that throws (out of memory included) has not decoded the file.
        width = 0;
        height = 0;
        pixels.reset();
        return false;
    }
}

bool IsTgaName(const QString& name) {
    return QFileInfo(name).suffix().compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0;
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
    ClearOutputs(width, height, pixels);
    m_bTooLarge = false;
    try {
        // Devices and pipes could stream forever; only regular files are pictures.
        if (!QFileInfo(path).isFile())
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        return LoadFromDevice(file, IsTgaName(path), width, height, pixels, limits, cancel,
                              m_bTooLarge);
    } catch (...) {
        ClearOutputs(width, height, pixels);
        return false;
    }
}

bool CImageIO::LoadImageData(const QByteArray& data, const QString& nameHint, std::int32_t& width,
                             std::int32_t& height, std::unique_ptr<std::uint8_t[]>& pixels,
                             const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    ClearOutputs(width, height, pixels);
    m_bTooLarge = false;
    try {
        QBuffer buffer;
        buffer.setData(data);
        if (!buffer.open(QIODevice::ReadOnly))
            return false;
        return LoadFromDevice(buffer, IsTgaName(nameHint), width, height, pixels, limits, cancel,
                              m_bTooLarge);
    } catch (...) {
        ClearOutputs(width, height, pixels);
        return false;
    }
}

bool CImageIO::SaveBmpFile(const QString& path, std::int32_t width, std::int32_t height,
                           const std::uint8_t* pixels) {
    if (pixels == nullptr || !BmpLayout::FitsBmpHeader24(width, height))
        return false;
    try {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const auto header = BmpLayout::BuildBmpHeader24(width, height);
        if (file.write(reinterpret_cast<const char*>(header.data()), BmpLayout::kHeaderSize) !=
            BmpLayout::kHeaderSize)
            return false;

        const std::int64_t rowSize = RowSize(width);
        const std::int64_t pixelBytes = std::int64_t{width} * 3;
        const char zeros[4] = {};
        for (std::int32_t row = 0; row < height; ++row) {
            // The caller's fill bytes carry no meaning; the file gets zeros there.
            const char* source = reinterpret_cast<const char*>(pixels) + row * rowSize;
            if (file.write(source, pixelBytes) != pixelBytes)
                return false;
            if (rowSize > pixelBytes &&
                file.write(zeros, rowSize - pixelBytes) != rowSize - pixelBytes)
                return false;
        }
        // Only a complete file replaces the target; leaving early discards the temporary one.
        return file.commit();
    } catch (...) {
        return false;
    }
}
