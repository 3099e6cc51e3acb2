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

// JPEG: the share of the frame's rows (0 to 1) that the entropy-coded data after the first scan
// header could fill at best: one bit a block for a progressive frame (its first scan codes only
// the DC difference) and two for a sequential one (DC difference and end of block), counted on
// the component with the fewest blocks. Nothing when there is no bound to give: arithmetic
// coding, a height given later by a DNL marker, or no frame and scan header to read.
// `sequentialHuffman`, when given, tells whether the frame is a sequential Huffman-coded one.
std::optional<double> JpegRowShareAtMost(QIODevice& device, bool* sequentialHuffman = nullptr);

}  // namespace PictureRows
