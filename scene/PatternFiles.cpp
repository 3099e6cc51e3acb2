/*
 * Converts between test patterns, image files and grey values from 0 to 1. Save samples a pattern
 * into a PNG; Grey and ReadStored go the other way, and both store rows from the top, with
 * maxValue recording the source's sample depth and not the range of the values.
 */
#include "PatternFiles.h"

#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <cmath>
#include <cstring>

#include "PixelLayout.h"

namespace PatternFiles {

QString Save(identify::PatternKind kind, const QString& path) {
    const identify::PatternLayout& layout = identify::Pattern(kind);
    QImage image(layout.width, layout.height, QImage::Format_Grayscale16);
    const std::vector<double> values = layout.Values();
    for (int y = 0; y < layout.height; ++y) {
        auto* row = reinterpret_cast<quint16*>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            // The values must lie in 0 to 1 to fit 16 bits; 0.5 becomes 32767.5 and rounds to
            // 32768.
            row[x] = static_cast<quint16>(
                std::lround(values[static_cast<std::size_t>(y) * layout.width + x] * 65535.0));
        }
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (!image.save(&file, "PNG")) {
        // Only commit() moves the temporary file over the target, so this early return leaves a
        // file already at the path as it was.
        file.cancelWriting();
        return QStringLiteral("the PNG could not be written");
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}

identify::GreyPicture Grey(const ImageBuffer& picture) {
    identify::GreyPicture grey;
    grey.width = picture.width;
    grey.height = picture.height;
    const bool wide = PixelLayouts::IsWide(picture.layout);
    grey.maxValue = wide ? 65535 : 255;
    const int channels = PixelLayouts::ChannelCount(picture.layout);
    grey.values.resize(static_cast<std::size_t>(grey.width) * grey.height);
    // Averages and normalises in one factor: a white 8-bit pixel sums to 765, and 765 / (3 * 255)
    // is 1.
    const double scale = 1.0 / (3.0 * grey.maxValue);
    for (int y = 0; y < grey.height; ++y) {
        // Rows are stored bottom first.
        const std::uint8_t* row = picture.pixels.get() + (grey.height - 1 - y) * picture.RowBytes();
        for (int x = 0; x < grey.width; ++x) {
            double sum = 0.0;
            // Just the three colour samples are summed, so their order does not matter and a
            // fourth, alpha, is skipped.
            for (int c = 0; c < 3; ++c) {
                if (wide) {
                    std::uint16_t sample = 0;
                    // The offset counts samples, then bytes: pixel 2, channel 1 of a 3-channel row
                    // starts at (2 * 3 + 1) * 2 = 14. Copying avoids relying on the row's
                    // alignment.
                    std::memcpy(&sample, row + (static_cast<std::size_t>(x) * channels + c) * 2, 2);
                    sum += sample;
                } else {
                    sum += row[static_cast<std::size_t>(x) * channels + c];
                }
            }
            grey.values[static_cast<std::size_t>(y) * grey.width + x] = sum * scale;
        }
    }
    return grey;
}

identify::GreyPicture ReadStored(const QString& path, QString& error) {
    QImageReader reader(path);
    // An orientation tag would otherwise turn or mirror the picture, and x and y would no longer
    // be the stored columns and rows.
    reader.setAutoTransform(false);
    QImage image = reader.read();
    identify::GreyPicture grey;
    if (image.isNull()) {
        error = reader.errorString();
        return grey;
    }
    grey.width = image.width();
    grey.height = image.height();
    grey.values.resize(static_cast<std::size_t>(grey.width) * grey.height);
    const auto put = [&grey](int x, int y, double value) {
        grey.values[static_cast<std::size_t>(y) * grey.width + x] = value;
    };
    if (image.format() == QImage::Format_Grayscale16 ||
        image.format() == QImage::Format_Grayscale8) {
        const bool wide = image.format() == QImage::Format_Grayscale16;
        grey.maxValue = wide ? 65535 : 255;
        for (int y = 0; y < grey.height; ++y) {
            const uchar* line = image.constScanLine(y);
            for (int x = 0; x < grey.width; ++x) {
                const double value = wide ? reinterpret_cast<const quint16*>(line)[x] : line[x];
                put(x, y, value / grey.maxValue);
            }
        }
        return grey;
    }
    // The samples widened as they are, with no colour conversion: only the mean of the three
    // channels is taken.
    const bool wide = image.depth() > 32;
    grey.maxValue = wide ? 65535 : 255;
    // The depth had to be read before this, since the converted image has 64 bits a pixel whatever
    // the file held. An 8-bit sample v widens to 257 v, so dividing by 65535 below still gives v /
    // 255.
    image = image.convertToFormat(QImage::Format_RGBX64);
    for (int y = 0; y < grey.height; ++y) {
        const auto* line = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
        for (int x = 0; x < grey.width; ++x) {
            const double sum =
                static_cast<double>(line[x].red()) + line[x].green() + line[x].blue();
            put(x, y, sum / (3.0 * 65535.0));
        }
    }
    return grey;
}

}  // namespace PatternFiles
