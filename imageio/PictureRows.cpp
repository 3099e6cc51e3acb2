/*
 * Works out from the coded bytes of a BMP, PNG or JPEG how many rows they could fill, without
 * decoding a pixel. The BMP side either divides the byte count by the cheapest row or walks the
 * run-length codes. The PNG and JPEG sides read headers up to the coded data, then divide the most
 * it could hold by what the announced size needs, capped at 1. No state is kept between calls, and
 * each reader seeks to its own start, so they can run in any order.
 */
#include "PictureRows.h"

#include "CByteSource.h"

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <vector>

namespace PictureRows {
namespace {

// Rounds up, for a `value` of zero or more and a positive `by`: CeilDiv(256, 255) is 510 / 255 =
// 2, and zero stays 0.
std::int64_t CeilDiv(std::int64_t value, std::int64_t by) {
    return (value + by - 1) / by;
}

// The signature and the header chunk's length, type and contents.
constexpr qint64 kPngHeaderEnd = 29;
constexpr double kDeflateBestRatio = 1032.0;

// Each byte is widened to 64 bits before its shift, so a first byte of 0x80 or more gives a large
// positive number, not a negative one.
std::int64_t ReadBe32(const std::uint8_t* bytes) {
    return std::int64_t{bytes[0]} << 24 | std::int64_t{bytes[1]} << 16 |
           std::int64_t{bytes[2]} << 8 | std::int64_t{bytes[3]};
}

// Samples a pixel of a PNG colour type; 0 for a type PNG does not have.
int PngChannels(int colourType) {
    switch (colourType) {
        case 0:
        // A palette picture stores one index a pixel, so it counts one sample, as grey does.
        case 3:
            return 1;
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

bool TooFewRows(std::int64_t rows, std::int64_t height) {
    // kLeastRowShare in whole numbers, so the two must change together: of 1000 rows, 9 give 900
    // and are too few, 10 give 1000 and are enough.
    return rows * 100 < height;
}

std::int64_t BmpRleRowsAtMost(std::int64_t width, std::int64_t dataBytes) {
    if (width <= 0)
        return 0;
    // A width of 256 needs two runs, 4 bytes a row, so 100 bytes hold at most 25 rows. A negative
    // byte count is taken as none, and the result is not capped at the picture's height.
    return std::max<std::int64_t>(dataBytes, 0) / (2 * CeilDiv(width, 255));
}

RleCoverage WalkBmpRle(QIODevice& device, std::int64_t pixelOffset, std::int64_t height,
                       bool fourBit) {
    RleCoverage coverage;
    // Set before the seek, so that a failed seek or empty data reports no coded bytes.
    coverage.codedEnd = pixelOffset;
    if (!device.seek(pixelOffset))
        return coverage;
    CByteSource reader(device);
    // The step runs after each whole code, also on `continue`. A code cut short returns before it,
    // which leaves codedEnd at the end of the code before.
    for (;; coverage.codedEnd = reader.Position()) {
        const int count = reader.Next();
        const int code = reader.Next();
        if (count < 0 || code < 0)
            return coverage;
        // Runs finish no row, however many pixels they code; the width is not looked at here.
        if (count > 0)
            continue;  // a run of `count` pixels
        switch (code) {
            case 0:  // end of line
                ++coverage.rows;
                break;
            case 1:  // end of bitmap
                coverage.codedEnd = reader.Position();
                coverage.ended = true;
                return coverage;
            case 2: {  // move right and down
                // The move to the right is read only to get past its byte; the rows passed are
                // what counts.
                const int right = reader.Next();
                const int down = reader.Next();
                if (right < 0 || down < 0)
                    return coverage;
                coverage.rows += down;
                break;
            }
            default: {  // `code` pixels stored as they are, padded to a 16-bit boundary
                // Two pixels share a byte in RLE4: 5 pixels take 3 bytes and one of padding, while
                // in RLE8 they take 5 and one of padding.
                const std::int64_t bytes = fourBit ? CeilDiv(code, 2) : code;
                if (!reader.Skip(bytes + (bytes & 1)))
                    return coverage;
                break;
            }
        }
        // A move can jump past the top row, so the count is cut back to `height`.
        if (coverage.rows >= height) {
            coverage.codedEnd = reader.Position();
            coverage.rows = height;
            coverage.ended = true;
            return coverage;
        }
    }
}

std::optional<double> JpegRowShareAtMost(QIODevice& device, bool* sequentialHuffman) {
    const std::optional<CodedBound> bound = JpegCodedBound(device, sequentialHuffman);
    if (!bound)
        return std::nullopt;
    return bound->share;
}

// Compares the bytes the IDAT chunks could inflate to with the bytes the filtered rows need. Only
// chunk headers are read after the first 29 bytes, so the cost grows with the number of chunks,
// not with their size.
std::optional<CodedBound> PngCodedBound(QIODevice& device) {
    if (!device.seek(0))
        return std::nullopt;
    const QByteArray head = device.read(kPngHeaderEnd);
    if (head.size() < kPngHeaderEnd || !head.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")) ||
        head.mid(12, 4) != QByteArrayLiteral("IHDR"))
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    CodedBound bound;
    // Offsets from the file's start: 8 bytes of signature, 4 of length and 4 of type put the width
    // at 16, and the interlace method is the last byte read, at 28.
    bound.width = ReadBe32(bytes + 16);
    bound.height = ReadBe32(bytes + 20);
    const int depth = bytes[24];
    const int channels = PngChannels(bytes[25]);
    const bool interlaced = bytes[28] != 0;
    // Refusing zero sizes and unknown layouts also keeps rawBytes above zero for the division
    // below.
    if (bound.width == 0 || bound.height == 0 || channels == 0 ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return std::nullopt;
    // The chunks after the header's, by their lengths; a chunk cut short counts what is there.
    qint64 at = kPngHeaderEnd + 4;
    const qint64 size = device.size();
    // A chunk is 8 bytes of length and type, its contents and a 4-byte checksum: one at 33 with
    // 100 bytes of contents puts the next at 145. Each step moves on by at least 12, so the loop
    // ends even on damaged lengths.
    while (at + 8 <= size && device.seek(at)) {
        const QByteArray chunk = device.read(8);
        if (chunk.size() < 8)
            break;
        const auto* header = reinterpret_cast<const std::uint8_t*>(chunk.constData());
        const std::int64_t length = ReadBe32(header);
        if (chunk.mid(4, 4) == QByteArrayLiteral("IEND"))
            break;
        if (chunk.mid(4, 4) == QByteArrayLiteral("IDAT"))
            bound.codedBytes += std::min<std::int64_t>(length, size - (at + 8));
        at += 12 + length;
    }
    // This product fits 64 bits for the largest width, but multiplying by the height too might
    // not, so that is done in floating point. An RGB row of 100 pixels at 8 bits is 2400 bits, so
    // 301 bytes with its filter byte.
    const std::int64_t bits = bound.width * depth * channels;
    const double rawBytes =
        interlaced ? static_cast<double>(bound.width) * bound.height * depth * channels / 8.0
                   : static_cast<double>(bound.height) * static_cast<double>(1 + CeilDiv(bits, 8));
    // A zlib stream's header, checksum and first literals cost a few bytes more than the ratio.
    constexpr double kSlackBytes = 64.0;
    const double mostRaw =
        (static_cast<double>(bound.codedBytes) + kSlackBytes) * kDeflateBestRatio;
    // For 1000 x 1000 RGB at 8 bits, rawBytes is 3,001,000: 936 coded bytes give 1000 x 1032 /
    // 3,001,000, about 0.34. Because of the slack, even a file without IDAT data gets a share
    // above zero.
    bound.share = std::min(1.0, mostRaw / rawBytes);
    return bound;
}

// Walks the marker segments from the start of the file to the first scan header, taking the
// component sampling from the first frame header on the way. `sequentialHuffman` is cleared first
// and set once the frame type is known, so it can be true although no bound is returned.
std::optional<CodedBound> JpegCodedBound(QIODevice& device, bool* sequentialHuffman) {
    if (sequentialHuffman != nullptr)
        *sequentialHuffman = false;
    if (!device.seek(0))
        return std::nullopt;
    CByteSource reader(device);
    if (reader.Next() != 0xFF || reader.Next() != 0xD8)
        return std::nullopt;
    struct Component {
        int horizontal = 1;
        int vertical = 1;
    };
    std::vector<Component> components;
    std::int64_t width = 0;
    std::int64_t height = 0;
    int bitsPerBlock = 0;
    for (;;) {
        int marker = reader.Next();
        if (marker != 0xFF)
            return std::nullopt;
        // A marker may be preceded by any number of 0xFF fill bytes.
        do {
            marker = reader.Next();
        } while (marker == 0xFF);
        if (marker < 0 || marker == 0xD9)
            return std::nullopt;
        // These markers stand alone; reading a length after them would lose the place in the file.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        const int high = reader.Next();
        const int low = reader.Next();
        if (high < 0 || low < 0)
            return std::nullopt;
        // The length counts its own two bytes, hence the least value of 2 and the skip of length -
        // 2 below.
        const int length = high << 8 | low;
        if (length < 2)
            return std::nullopt;
        // C4, C8 and CC lie in the frame range but are not frame headers (C4 holds Huffman
        // tables).
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && components.empty()) {
            // Arithmetic coding (C9 to CF) can code a block in a small fraction of a bit, and
            // lossless frames (C3, C7) code pixels, not blocks: no bound worth giving.
            if (marker >= 0xC9 || marker == 0xC3 || marker == 0xC7)
                return std::nullopt;
            bitsPerBlock = marker == 0xC2 || marker == 0xC6 ? 1 : 2;
            if (sequentialHuffman != nullptr)
                *sequentialHuffman = bitsPerBlock == 2;
            std::uint8_t bytes[6];
            for (std::uint8_t& byte : bytes) {
                const int value = reader.Next();
                if (value < 0)
                    return std::nullopt;
                byte = static_cast<std::uint8_t>(value);
            }
            height = bytes[1] << 8 | bytes[2];
            width = bytes[3] << 8 | bytes[4];
            const int count = bytes[5];
            if (length != 8 + 3 * count || count == 0 || height == 0 || width == 0)
                return std::nullopt;
            for (int i = 0; i < count; ++i) {
                reader.Next();
                const int sampling = reader.Next();
                if (reader.Next() < 0)
                    return std::nullopt;
                // The high four bits are the horizontal factor and the low four the vertical: 0x21
                // gives 2 and 1. Raising a zero to 1 keeps every block count, and so the divisor
                // of the share, above zero.
                const Component component{std::max(sampling >> 4, 1), std::max(sampling & 15, 1)};
                components.push_back(component);
            }
            // The frame header has been read to its end, so the skip below must not run for it.
            continue;
        }
        // For a scan header this leaves the reader on the first coded byte, from which codedBytes
        // is counted.
        if (!reader.Skip(length - 2))
            return std::nullopt;
        if (marker != 0xDA)
            continue;
        if (components.empty())
            return std::nullopt;
        int widest = 1;
        int tallest = 1;
        for (const Component& component : components) {
            widest = std::max(widest, component.horizontal);
            tallest = std::max(tallest, component.vertical);
        }
        // A 640 x 480 frame with factors 2x2, 1x1 and 1x1 has 80 x 60 = 4800 blocks in the first
        // component and 40 x 30 = 1200 in the others. At two bits a block, 1200 blocks need 300
        // bytes, so 30 bytes give a share of 0.1.
        std::int64_t fewestBlocks = -1;
        for (const Component& component : components) {
            const std::int64_t columns = CeilDiv(CeilDiv(width * component.horizontal, widest), 8);
            const std::int64_t rows = CeilDiv(CeilDiv(height * component.vertical, tallest), 8);
            fewestBlocks =
                fewestBlocks < 0 ? columns * rows : std::min(fewestBlocks, columns * rows);
        }
        // Everything after the first scan header counts as coded data: later tables and scans
        // only make the bound looser.
        CodedBound bound;
        bound.width = width;
        bound.height = height;
        bound.codedBytes = std::max<std::int64_t>(device.size() - reader.Position(), 0);
        const double bits = static_cast<double>(bound.codedBytes) * 8.0;
        bound.share = std::min(1.0, bits / (static_cast<double>(fewestBlocks) * bitsPerBlock));
        return bound;
    }
}

}  // namespace PictureRows
