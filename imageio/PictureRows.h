#pragma once

#include <cstdint>
#include <optional>

class QIODevice;

// How many of a compressed picture's rows its data can hold, so that a file far too short for
// the size its header announces is refused before the decoder allocates that size. The bounds
// assume the best compression the format allows, so no file that really holds its rows is
// refused. All read from the device where they say and leave its position anywhere.
namespace PictureRows {

// Less than this share of the rows is not a picture worth showing, even in part.
inline constexpr double kLeastRowShare = 0.01;
// Whether `rows` of `height` is less than that share.
bool TooFewRows(std::int64_t rows, std::int64_t height);

// RLE-compressed BMP (RLE8 or RLE4): at best one 2-byte run codes 255 pixels, so a row of
// `width` pixels costs 2 x ceil(width / 255) bytes. The rows `dataBytes` can hold at most.
std::int64_t BmpRleRowsAtMost(std::int64_t width, std::int64_t dataBytes);

// What the run-length codes of an RLE BMP from `pixelOffset` on cover, counted from the bottom
// row: the rows finished by an end-of-line or passed by a move. `ended` when the end-of-bitmap
// code came or every row was covered before the data ran out; what it leaves is blank by the
// format's design, not missing.
struct RleCoverage {
    std::int64_t rows = 0;
    bool ended = false;
    // Where the last whole code ends, from the file's start.
    std::int64_t codedEnd = 0;
};
RleCoverage WalkBmpRle(QIODevice& device, std::int64_t pixelOffset, std::int64_t height,
                       bool fourBit);

// What a file's coded data could hold at the format's best compression, against the size its
// header claims.
struct CodedBound {
    std::int64_t width = 0;
    std::int64_t height = 0;
    // The bytes of coded data the file has: a PNG's IDAT contents, a JPEG's bytes after its
    // first scan header.
    std::int64_t codedBytes = 0;
    // The share of the rows (0 to 1) those bytes could hold at best.
    double share = 1.0;
};

// PNG: deflate codes at best 258 bytes in two bits (1032:1), so the IDAT bytes can hold at most
// 1032 times as many bytes of filtered rows (one filter byte and the packed pixels a row; an
// interlaced picture's passes hold at least its pixels' bits). Nothing when the header chunk is
// missing or names no layout PNG has.
std::optional<CodedBound> PngCodedBound(QIODevice& device);

// JPEG: the bound JpegRowShareAtMost gives, with the frame's size and the coded bytes it counted.
std::optional<CodedBound> JpegCodedBound(QIODevice& device, bool* sequentialHuffman = nullptr);

// JPEG: the share of the frame's rows (0 to 1) that the entropy-coded data after the first scan
// header could fill at best: one bit a block for a progressive frame (its first scan codes only
// the DC difference) and two for a sequential one (DC difference and end of block), counted on
// the component with the fewest blocks. Nothing when there is no bound to give: arithmetic
// coding, a height given later by a DNL marker, or no frame and scan header to read.
// `sequentialHuffman`, when given, tells whether the frame is a sequential Huffman-coded one.
std::optional<double> JpegRowShareAtMost(QIODevice& device, bool* sequentialHuffman = nullptr);

}  // namespace PictureRows
