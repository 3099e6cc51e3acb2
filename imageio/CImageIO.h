#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "IBandSink.h"
#include "ImageBuffer.h"
#include "LoadStatus.h"
#include "SaveStatus.h"

// What a decode may cost before it starts: the largest side the driver's textures can hold.
// A picture beyond it, or one with a side that is not positive, is refused from its header.
struct ImageLoadLimits {
    std::int32_t maxSide = 16384;
    // When set, the driver's limit is still to come (a decode may start while the context is
    // made): maxSide is then only a sanity bound for the band decoders, whose sink checks the
    // picture's size against the driver itself, and a decoder that holds the whole picture calls
    // this, which waits for the limit, before it reads its header.
    std::function<std::int32_t()> driverMaxSide;
    // When set, the most pixels a picture decoded whole may have (the memory holds it more than
    // once while it loads); a larger one is refused from its header as too large for the memory.
    // The band decoders' sinks judge the memory themselves.
    std::int64_t maxPixels = 0;
};

// A file's name as the system's bytes, as argv gives it. A name that is not valid UTF-8 (a
// Latin-1 name on a UTF-8 system) does not survive a QString in Qt 6.4, so the command lines carry
// these bytes to the open.
struct NativePath {
    QByteArray bytes;

    static NativePath FromString(const QString& path);
    // For messages: what the name reads as, any undecodable byte shown as a replacement mark.
    QString Display() const;
    // Whether a QString holds the name exactly, so Qt's own file classes can open it.
    bool FitsQString() const;
};

// Holder of the picture operations: the built-in start picture, decoding picture files and writing
// BMP and PNG files. Each load and save leaves its outcome, for PictureMessage to put in words.
// Messages about the built-in picture go to the sink given at construction.
class CImageIO {
public:
    using MessageSink = std::function<void(const QString& text)>;

    explicit CImageIO(MessageSink sink = {});

    // Reads bitmap resource `resourceId` (a packed DIB at ":/RT_BITMAP/<id>"). The out values are
    // cleared first, so every failure leaves 0, 0 and null.
    bool LoadBmpResource(std::uint16_t resourceId, std::int32_t& width, std::int32_t& height,
                         std::unique_ptr<std::uint8_t[]>& pixels, bool withAlpha);

    // Decodes a BMP, PNG, JPEG or TGA file into bottom-up BGR rows of RowSize(width) bytes, with
    // the embedded colour profile converted to sRGB, EXIF orientation applied and alpha dropped.
    // False when the file cannot be opened or decoded or exceeds `limits` (pixels null). True with
    // null pixels when the decoded picture's array could not be allocated. `cancel`, when given and
    // set, makes the call give up early with false. LastLoadStatus() tells why, and whether a
    // picture that loaded is damaged (a JPEG cut short decodes with what is missing filled in).
    // Safe to call from any thread; reads only regular files.
    bool LoadImageFile(const QString& path, std::int32_t& width, std::int32_t& height,
                       std::unique_ptr<std::uint8_t[]>& pixels, const ImageLoadLimits& limits = {},
                       const std::atomic_bool* cancel = nullptr);

    // The same for a name given as the system's bytes, opened as they are.
    bool LoadImageFile(const NativePath& path, std::int32_t& width, std::int32_t& height,
                       std::unique_ptr<std::uint8_t[]>& pixels, const ImageLoadLimits& limits = {},
                       const std::atomic_bool* cancel = nullptr);

    // The same, but JPEG and PNG files that need no conversion (no colour profile, no
    // orientation, 8 bits, not interlaced, not damaged) go to `sink` band by band as they decode,
    // with no whole picture in memory: then true with the size set, null pixels and
    // LastLoadBanded() true. Every other file comes whole as above, and the sink may have been
    // told to discard bands it was given.
    bool LoadImageFile(const NativePath& path, IBandSink& sink, std::int32_t& width,
                       std::int32_t& height, std::unique_ptr<std::uint8_t[]>& pixels,
                       const ImageLoadLimits& limits = {},
                       const std::atomic_bool* cancel = nullptr);

    // The picture in the layout it has (PixelLayout): with its alpha where the file has any, with
    // 16 bits a channel where the file has them; the 24-bit loads above and below are this one
    // with the picture made opaque 8-bit. With a sink, files that need no conversion go to it
    // band by band as above (always opaque 8-bit); `sink` may be null.
    bool LoadPicture(const NativePath& path, IBandSink* sink, ImageBuffer& picture,
                     const ImageLoadLimits& limits = {}, const std::atomic_bool* cancel = nullptr);
    bool LoadPictureData(const QByteArray& data, const QString& nameHint, IBandSink* sink,
                         ImageBuffer& picture, const ImageLoadLimits& limits = {},
                         const std::atomic_bool* cancel = nullptr);

    // The same decoding for a file's bytes already in memory. `nameHint`, a file name or empty,
    // only serves to recognise formats without a signature (TGA) by their suffix.
    bool LoadImageData(const QByteArray& data, const QString& nameHint, std::int32_t& width,
                       std::int32_t& height, std::unique_ptr<std::uint8_t[]>& pixels,
                       const ImageLoadLimits& limits = {},
                       const std::atomic_bool* cancel = nullptr);

    bool LoadImageData(const QByteArray& data, const QString& nameHint, IBandSink& sink,
                       std::int32_t& width, std::int32_t& height,
                       std::unique_ptr<std::uint8_t[]>& pixels, const ImageLoadLimits& limits = {},
                       const std::atomic_bool* cancel = nullptr);

    // Writes an uncompressed 24-bit BMP of bottom-up BGR rows of RowSize(width) bytes. The file is
    // replaced only when it was written completely. False when pixels is null, the size is not
    // positive or too large for a BMP, or writing failed; LastSaveStatus() tells which.
    bool SaveBmpFile(const QString& path, std::int32_t width, std::int32_t height,
                     const std::uint8_t* pixels);
    // The same rows as a PNG, written as completely and safely as the BMP.
    bool SavePngFile(const QString& path, std::int32_t width, std::int32_t height,
                     const std::uint8_t* pixels);
    // Writes the format the name says: PNG for .png, BMP for .bmp or no suffix (either case).
    // Any other suffix is refused (UnsupportedFormat) and nothing is written. A file that is
    // replaced keeps its permissions; a new one gets what the umask allows.
    bool SavePictureFile(const QString& path, std::int32_t width, std::int32_t height,
                         const std::uint8_t* pixels);
    // The same for a name given as the system's bytes; one that a QString cannot hold is written
    // through a temporary file of its own beside the target, renamed over it when complete.
    bool SavePictureFile(const NativePath& path, std::int32_t width, std::int32_t height,
                         const std::uint8_t* pixels);

    // A picture of its own layout: an opaque 16-bit one (Bgr16) as a 16-bit PNG for .png, as a
    // 24-bit BMP otherwise (BMP holds no more); Bgr8 as above. Layouts with alpha are refused
    // (NothingToSave): what is saved is a view, which is opaque.
    bool SavePictureFile(const NativePath& path, const ImageBuffer& picture);

    // Whether the last load was refused because the picture is larger than the limits allow,
    // rather than because it could not be read.
    bool LastRefusedForSize() const { return m_LoadStatus.failure == LoadFailure::TooLarge; }
    const LoadStatus& LastLoadStatus() const { return m_LoadStatus; }
    // Whether the last load's pixels went to its band sink rather than into its buffer.
    bool LastLoadBanded() const { return m_bLastBanded; }
    const SaveStatus& LastSaveStatus() const { return m_SaveStatus; }

private:
    void Notify(const QString& text) const;
    bool LoadFile(const NativePath& path, IBandSink* sink, ImageBuffer& picture,
                  const ImageLoadLimits& limits, const std::atomic_bool* cancel);
    bool LoadData(const QByteArray& data, const QString& nameHint, IBandSink* sink,
                  ImageBuffer& picture, const ImageLoadLimits& limits,
                  const std::atomic_bool* cancel);

    MessageSink m_Sink;
    LoadStatus m_LoadStatus;
    SaveStatus m_SaveStatus;
    bool m_bLastBanded = false;
};
