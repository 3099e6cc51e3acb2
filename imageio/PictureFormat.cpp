#include "PictureFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace PictureFormat {
namespace {

bool StartsWith(const QByteArray& head, const char* signature, qsizetype length, qsizetype at = 0) {
    return head.size() >= at + length &&
           std::memcmp(head.constData() + at, signature, static_cast<std::size_t>(length)) == 0;
}

std::uint8_t Byte(const QByteArray& head, qsizetype at) {
    return at < head.size() ? static_cast<std::uint8_t>(head[at]) : 0;
}

// ICO and CUR begin with a zero word, a type word and an image count: weak enough that an
// uncompressed TGA (zero ID length, no colour map, type 2) starts the same way. A count and a
// first directory entry with its reserved byte zero and its data past the directory make it an
// icon.
bool IsIconDirectory(const QByteArray& head, std::uint8_t type) {
    if (head.size() < 22 || Byte(head, 0) != 0 || Byte(head, 1) != 0 || Byte(head, 2) != type ||
        Byte(head, 3) != 0)
        return false;
    const int count = Byte(head, 4) | Byte(head, 5) << 8;
    const std::uint32_t offset =
        std::uint32_t{Byte(head, 18)} | std::uint32_t{Byte(head, 19)} << 8 |
        std::uint32_t{Byte(head, 20)} << 16 | std::uint32_t{Byte(head, 21)} << 24;
    return count > 0 && Byte(head, 9) == 0 && offset >= 6u + 16u * static_cast<unsigned>(count);
}

// PBM, PGM, PPM, PAM and PFM: "P", a digit or F/f, then white space.
bool IsPortableAnymap(const QByteArray& head) {
    if (head.size() < 3 || head[0] != 'P')
        return false;
    const char type = head[1];
    const bool known = (type >= '1' && type <= '7') || type == 'F' || type == 'f';
    const char next = head[2];
    return known && (next == ' ' || next == '\t' || next == '\n' || next == '\r');
}

// ISO base media files (HEIF, AVIF) say what they are in the brands of their first box.
Kind FromFileTypeBox(const QByteArray& head) {
    if (!StartsWith(head, "ftyp", 4, 4))
        return Kind::Unknown;
    const qsizetype boxSize = qsizetype{Byte(head, 0)} << 24 | qsizetype{Byte(head, 1)} << 16 |
                              qsizetype{Byte(head, 2)} << 8 | Byte(head, 3);
    const qsizetype end = std::min(head.size(), std::max<qsizetype>(boxSize, 16));
    bool heif = false;
    // The major brand at 8, then the compatible brands from 16 on.
    for (qsizetype at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
        const QByteArray brand = head.mid(at, 4);
        if (brand == "avif" || brand == "avis")
            return Kind::Avif;
        if (brand == "heic" || brand == "heix" || brand == "hevc" || brand == "hevx" ||
            brand == "heim" || brand == "heis" || brand == "mif1" || brand == "msf1")
            heif = true;
    }
    return heif ? Kind::Heif : Kind::Unknown;
}

// SVG and other XML: markup after an optional byte-order mark and white space. SVG once its root
// element shows within the first bytes.
Kind FromMarkup(const QByteArray& head) {
    qsizetype at = StartsWith(head, "\xEF\xBB\xBF", 3) ? 3 : 0;
    while (at < head.size() &&
           (head[at] == ' ' || head[at] == '\t' || head[at] == '\n' || head[at] == '\r'))
        ++at;
    if (at >= head.size() || head[at] != '<')
        return Kind::Unknown;
    const QByteArray markup = head.mid(at).toLower();
    if (markup.startsWith("<svg") || markup.contains("<svg") || markup.contains("<!doctype svg"))
        return Kind::Svg;
    // Only a declaration says XML: comments and doctypes open HTML pages as well.
    return markup.startsWith("<?xml") ? Kind::Xml : Kind::Unknown;
}

}  // namespace

Kind Recognise(const QByteArray& head) {
    if (StartsWith(head, "\x89PNG\r\n\x1a\n", 8))
        return Kind::Png;
    if (StartsWith(head, "\xFF\xD8", 2))
        return Kind::Jpeg;
    if (StartsWith(head, "BM", 2))
        return Kind::Bmp;
    if (StartsWith(head, "GIF87a", 6) || StartsWith(head, "GIF89a", 6))
        return Kind::Gif;
    // Both byte orders, classic and BigTIFF.
    if (StartsWith(head, "II*\0", 4) || StartsWith(head, "MM\0*", 4) ||
        StartsWith(head, "II+\0", 4) || StartsWith(head, "MM\0+", 4))
        return Kind::Tiff;
    if (StartsWith(head, "RIFF", 4) && StartsWith(head, "WEBP", 4, 8))
        return Kind::WebP;
    if (StartsWith(head, "8BPS", 4))
        return Kind::Psd;
    if (StartsWith(head, "\0\0\0\x0CjP  \r\n\x87\n", 12) || StartsWith(head, "\xFF\x4F\xFF\x51", 4))
        return Kind::Jpeg2000;
    if (StartsWith(head, "\0\0\0\x0CJXL \r\n\x87\n", 12) || StartsWith(head, "\xFF\x0A", 2))
        return Kind::JpegXl;
    if (StartsWith(head, "%PDF-", 5))
        return Kind::Pdf;
    if (StartsWith(head, "qoif", 4))
        return Kind::Qoi;
    if (IsPortableAnymap(head))
        return Kind::Pnm;
    if (IsIconDirectory(head, 1))
        return Kind::Ico;
    if (IsIconDirectory(head, 2))
        return Kind::Cur;
    if (const Kind boxed = FromFileTypeBox(head); boxed != Kind::Unknown)
        return boxed;
    return FromMarkup(head);
}

QString Name(Kind kind) {
    switch (kind) {
        case Kind::Bmp:
            return QStringLiteral("BMP");
        case Kind::Png:
            return QStringLiteral("PNG");
        case Kind::Jpeg:
            return QStringLiteral("JPEG");
        case Kind::Gif:
            return QStringLiteral("GIF");
        case Kind::Tiff:
            return QStringLiteral("TIFF");
        case Kind::WebP:
            return QStringLiteral("WebP");
        case Kind::Svg:
            return QStringLiteral("SVG");
        case Kind::Xml:
            return QStringLiteral("XML");
        case Kind::Ico:
            return QStringLiteral("ICO");
        case Kind::Cur:
            return QStringLiteral("CUR");
        case Kind::Psd:
            return QStringLiteral("PSD");
        case Kind::Jpeg2000:
            return QStringLiteral("JPEG 2000");
        case Kind::JpegXl:
            return QStringLiteral("JPEG XL");
        case Kind::Heif:
            return QStringLiteral("HEIF");
        case Kind::Avif:
            return QStringLiteral("AVIF");
        case Kind::Pdf:
            return QStringLiteral("PDF");
        case Kind::Pnm:
            return QStringLiteral("PNM");
        case Kind::Qoi:
            return QStringLiteral("QOI");
        case Kind::Unknown:
            break;
    }
    return {};
}

QByteArray QtReader(Kind kind) {
    switch (kind) {
        case Kind::Bmp:
            return QByteArrayLiteral("bmp");
        case Kind::Png:
            return QByteArrayLiteral("png");
        case Kind::Jpeg:
            return QByteArrayLiteral("jpeg");
        default:
            return {};
    }
}

}  // namespace PictureFormat
