/*
 * Turns a decoded QImage into bottom-up rows of blue-green-red bytes, with a fourth alpha byte
 * where the image has an alpha channel. Copy picks the route by format: alpha goes through ARGB32,
 * two common opaque formats are reordered pixel by pixel, and the rest is converted to BGR888
 * first. DropAlpha is a separate step that works on the image in place; called before Copy, it
 * steers the formats it handles onto the opaque routes.
 */
#include "QImageRows.h"

#include <cstring>

#include "PictureDecode.h"

namespace QImageRows {
namespace {

using PictureDecode::CopyRowsBottomUp;

// A picture with alpha as straight blue-green-red-alpha rows, which is how QImage's ARGB32 lies
// in memory on a little-endian machine.
DecodeResult CopyWithAlpha(QImage& image, std::int32_t width, std::int32_t height,
                           const std::atomic_bool* cancel) {
    // Also undoes premultiplication, so the colours copied below are straight. A failed conversion
    // leaves the image null.
    image.convertTo(QImage::Format_ARGB32);
    if (image.isNull())
        return PictureDecode::OutOfMemory(width, height);
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 4;
    DecodeResult result = CopyRowsBottomUp(
        width, height,
        [&image, pixelBytes](std::int32_t row, std::uint8_t* target) {
            std::memcpy(target, image.constScanLine(row), pixelBytes);
        },
        cancel, PixelLayout::Bgra8);
    if (!PictureDecode::DropUnusedAlpha(result))
        return PictureDecode::Failed(LoadFailure::NoMemory);
    return result;
}

}  // namespace

void DropAlpha(QImage& image) {
    switch (image.format()) {
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            // Only the format tag changes, where a conversion would recompute colours: a
            // premultiplied half-transparent red stored as 128 stays 128.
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
            // Alpha sits in the palette here, so the pixel indexes stay as they are. qRgb sets
            // alpha to 255: entry 0x00FF0000 becomes 0xFFFF0000.
            QList<QRgb> colors = image.colorTable();
            for (QRgb& color : colors)
                color = qRgb(qRed(color), qGreen(color), qBlue(color));
            image.setColorTable(colors);
            break;
        }
        // Other formats pass unchanged; one that carries alpha still reports it, and Copy then
        // keeps it.
        default:
            break;
    }
}

DecodeResult Copy(QImage& image, const std::atomic_bool* cancel) {
    // Read before any conversion, since a null image would report 0 by 0 in the out-of-memory
    // result.
    const std::int32_t width = image.width();
    const std::int32_t height = image.height();
    // Tested first, because the routes below write three bytes a pixel and would lose the alpha.
    if (image.hasAlphaChannel())
        return CopyWithAlpha(image, width, height, cancel);
    // The common decoder outputs go straight into the bottom-up rows in one pass: no second
    // full-size picture for a format conversion.
    if (image.format() == QImage::Format_RGB32) {
        return CopyRowsBottomUp(
            width, height,
            [&image, width](std::int32_t row, std::uint8_t* target) {
                const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(row));
                for (std::int32_t x = 0; x < width; ++x, target += 3) {
                    // Shifts work on the value, not its bytes in memory: 0xFF102030 gives 0x30,
                    // 0x20, 0x10. The top byte is ignored, so whatever DropAlpha left there does
                    // no harm.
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
                    // RGB888 stores red first, so the outer two bytes swap.
                    target[0] = source[2];
                    target[1] = source[1];
                    target[2] = source[0];
                }
            },
            cancel);
    }
    image.convertTo(QImage::Format_BGR888);
    // Only memory makes a valid picture fail to convert.
    if (image.isNull())
        return PictureDecode::OutOfMemory(width, height);
    // The conversion above does not look at the cancel flag, so a request made meanwhile is
    // honoured before the copy starts.
    if (PictureDecode::IsCancelled(cancel))
        return PictureDecode::Failed(LoadFailure::Cancelled);

    // Pixel bytes only: QImage pads scan lines to four bytes, so a row 5 pixels wide copies 15 of
    // its 16.
    const std::size_t pixelBytes = static_cast<std::size_t>(width) * 3;
    return CopyRowsBottomUp(
        width, height,
        [&image, pixelBytes](std::int32_t row, std::uint8_t* target) {
            std::memcpy(target, image.constScanLine(row), pixelBytes);
        },
        cancel);
}

}  // namespace QImageRows
