#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

// Writes a rendered view: a .bmp exactly as "Save Image" writes it, a .png through Qt. Either file
// replaces an existing one only once it was written completely.
class CPictureWriter {
public:
    // `pixels`: bottom-up BGR rows of RowSize(width) bytes. The format follows the suffix.
    static bool Write(const QString& path, int width, int height, const std::uint8_t* pixels);
    // The same pixels as a top-down QImage.
    static QImage ToImage(int width, int height, const std::uint8_t* pixels);
};
