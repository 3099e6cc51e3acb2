/*
 * Turns bottom-up BGR rows into a picture file. A path ending in .bmp hands the rows to CImageIO
 * unchanged; any other suffix gets a PNG, encoded from a flipped QImage. Invalid arguments or a
 * failed step return false.
 */
#include "CPictureWriter.h"

#include <QImageWriter>
#include <QSaveFile>

#include "CImageIO.h"
#include "ImageBuffer.h"

QImage CPictureWriter::ToImage(int width, int height, const std::uint8_t* pixels) {
    // BGR888 matches the bytes; rows come bottom row first, images top row first.
    const QImage view(pixels, width, height, static_cast<qsizetype>(RowSize(width)),
                      QImage::Format_BGR888);
    return view.mirrored(false, true);
}

bool CPictureWriter::Write(const QString& path, int width, int height, const std::uint8_t* pixels) {
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
        CImageIO io;
        return io.SaveBmpFile(path, width, height, pixels);
    }
    const QImage image = ToImage(width, height, pixels);
    if (image.isNull()) {
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        // QSaveFile writes to a temporary file until commit, so cancelling leaves a picture
        // already at the path untouched.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
