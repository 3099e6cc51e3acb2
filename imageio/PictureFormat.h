#pragma once

#include <QByteArray>
#include <QString>

// Which format a file's first bytes announce. Only BMP, PNG and JPEG are decoded from such a
// signature (TGA has none and is recognised by its name and header instead); the others are
// recognised only so that a refusal can name what the file is.
namespace PictureFormat {

enum class Kind {
    Unknown,
    Bmp,
    Png,
    Jpeg,
    Gif,
    Tiff,
    WebP,
    Svg,
    Xml,
    Ico,
    Cur,
    Psd,
    Jpeg2000,
    JpegXl,
    Heif,
    Avif,
    Pdf,
    Pnm,
    Qoi,
};

// Enough of the start for every signature, including an SVG root element after an XML
// declaration and a comment or two.
inline constexpr qsizetype kSignatureBytes = 1024;

// The format the first bytes announce; Unknown when none matches.
Kind Recognise(const QByteArray& head);

// The name users know the format by ("GIF", "JPEG 2000"); empty for Unknown.
QString Name(Kind kind);

// Qt's name of the one reader that may decode it ("bmp", "png", "jpeg"); empty for the formats
// we do not read.
QByteArray QtReader(Kind kind);

}  // namespace PictureFormat
