#pragma once

#include <QString>
#include <cstdint>

// Why a picture file did not load. Each kind has its own reason in the message the user reads.
enum class LoadFailure {
    None,
    NotFound,
    IsFolder,
    NotAFile,  // a device, pipe or socket: it could stream forever
    PermissionDenied,
    ReadError,  // any other failure of the system to read; `systemReason` has its words
    Empty,
    UnknownFormat,  // `format` names it when its signature was recognised (GIF, SVG, ...)
    UnnamedTga,     // a valid TGA header in a file whose name does not end in .tga
    TooLarge,       // larger than the driver's textures, refused from the header
    Damaged,        // a format we read, but its data does not decode
    Truncated,      // a format we read, cut short where the decoder cannot fill in what is missing
    NoMemory,
    TextureRefused,  // decoded, but the driver would not make a texture of it
    Cancelled,
};

// Which limit a picture refused for its size (TooLarge) is past.
enum class SizeLimit {
    DriverSide,     // the side of the driver's largest texture
    ProgramSide,    // the side this program holds at most, in tiles
    ProgramPixels,  // the pixels this program holds at most
    GivenPixels,    // the pixels the user allows (--max-pixels)
};

// What is wrong with a picture that loaded all the same.
enum class LoadWarning {
    None,
    Truncated,  // the data ends early; the decoder filled in what is missing
};

// The outcome of one load: a failure, or success with perhaps a warning, and what the message
// needs to say about it.
struct LoadStatus {
    LoadFailure failure = LoadFailure::None;
    LoadWarning warning = LoadWarning::None;
    // The picture's size where it is known (TooLarge, NoMemory, TextureRefused).
    std::int64_t width = 0;
    std::int64_t height = 0;
    // TooLarge: the largest side the driver's textures hold, or the limit named by `limit`.
    std::int32_t maxSide = 0;
    SizeLimit limit = SizeLimit::DriverSide;
    // TooLarge past a pixel limit: that limit.
    std::int64_t maxPixels = 0;
    // NoMemory refused from the header: what the picture needs and what is free, in bytes (0
    // where the refusal came later, from an allocation that failed).
    std::int64_t bytesNeeded = 0;
    std::int64_t bytesFree = 0;
    // Truncated, refused from the header: the file's coded data cannot hold 1 % of the picture's
    // rows at the format's best compression; `codedBytes` is how many bytes of it there are.
    bool beyondData = false;
    std::int64_t codedBytes = 0;
    // The format's name ("JPEG", "PNG", ...) once the content was recognised.
    QString format;
    // ReadError: what the system said.
    QString systemReason;
    // Damaged, Truncated: what the decoding library said of the data, if anything.
    QString decoderSaid;

    bool Loaded() const { return failure == LoadFailure::None; }
};
