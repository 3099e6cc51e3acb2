#pragma once

#include <cstdint>

// Where a decoder that works band by band puts its rows: the picture's size first, then bands of
// whole rows in the 4-byte layout textures take without conversion (blue, green, red, 255, i.e.
// GL_BGRA with GL_UNSIGNED_INT_8_8_8_8_REV on a little-endian machine). A band's rows lie bottom
// row first, as the picture's rows do in a texture, so a band is one sub-image upload.
class IBandSink {
public:
    virtual ~IBandSink() = default;

    // The picture's size, from its header, before any band. False stops the decode.
    virtual bool Start(std::int32_t width, std::int32_t height) = 0;
    // Room for `rows` rows of width x 4 bytes, the band's lowest row first. Null stops the decode.
    virtual std::uint8_t* Acquire(std::int32_t rows) = 0;
    // The rows last acquired are filled; `bottomRow` is where the band's lowest row lies in the
    // picture, counted from its bottom row. False stops the decode.
    virtual bool Commit(std::int32_t bottomRow, std::int32_t rows) = 0;
    // What arrived so far is void: the picture comes another way (or Start comes again).
    virtual void Discard() = 0;
};

// Bands are sized to about this many bytes, so a decode holds a few megabytes, not the picture.
inline constexpr std::int64_t kBandBytes = 2 << 20;

// And to at most this many rows, so that narrow pictures do not need long row tables.
inline constexpr std::int32_t kMaxBandRows = 1024;

// Rows in one band of a picture `width` x `height`: whole rows, at least one.
constexpr std::int32_t BandRows(std::int32_t width, std::int32_t height) {
    std::int64_t rows = kBandBytes / (std::int64_t{width} * 4);
    rows = rows > kMaxBandRows ? kMaxBandRows : rows;
    rows = rows > height ? height : rows;
    return static_cast<std::int32_t>(rows < 1 ? 1 : rows);
}
