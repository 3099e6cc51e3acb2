#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "IBandSink.h"
#include "ImageBuffer.h"
#include "ImageLoadLimits.h"
#include "LoadStatus.h"
#include "NativePath.h"
#include "SaveStatus.h"

class CPictureSaver;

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

    // Decodes a BMP, PNG, JPEG or TGA file (CDecoderRegistry picks the decoder by its content)
    // into the picture in the layout it has (PixelLayout): with its alpha where the file has any,
    // with 16 bits a channel where the file has them, the embedded colour profile converted to
    // sRGB and EXIF orientation applied. False when the file cannot be opened or decoded or
    // exceeds `limits` (no pixels). True with null pixels when the decoded picture's array could
    // not be allocated. `cancel`, when given and set, makes the call give up early with false.
    // LastLoadStatus() tells why, and whether a picture that loaded is damaged (a JPEG cut short
    // decodes with what is missing filled in). Safe to call from any thread; reads only regular
    // files, the name given as the system's bytes and opened as they are.
    //
    // With a sink, BMP files without transparent pixels, and JPEG and PNG files that need no
    // conversion (no colour profile, no orientation, 8 bits, not interlaced, not damaged), go to
    // it band by band as they decode, always opaque 8-bit, with no whole picture in memory: then
    // true with the size set, null pixels and LastLoadBanded() true. Every other file comes whole
    // as above, and the sink may have been told to discard bands it was given. `sink` may be null.
    bool LoadPicture(const NativePath& path, IBandSink* sink, ImageBuffer& picture,
                     const ImageLoadLimits& limits = {}, const std::atomic_bool* cancel = nullptr);
    // The same decoding for a file's bytes already in memory. `nameHint`, a file name or empty,
    // only serves to recognise formats without a signature (TGA) by their suffix.
    bool LoadPictureData(const QByteArray& data, const QString& nameHint, IBandSink* sink,
                         ImageBuffer& picture, const ImageLoadLimits& limits = {},
                         const std::atomic_bool* cancel = nullptr);

    // Saving, as CPictureSaver does it; LastSaveStatus() tells how it went. Only a regular file
    // is replaced (through a link to one, the file it names): an existing device, FIFO, socket or
    // folder of that name, or a link to one, is refused before anything is written.
    // Writes an uncompressed 24-bit BMP of bottom-up BGR rows of RowSize(width) bytes. The file is
    // replaced only when it was written completely. False when pixels is null, the size is not
    // positive or too large for a BMP, or writing failed.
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
    // The same picture as a PNG (16-bit for Bgr16) written to the open descriptor `fd`, for a
    // pipe: there is no file to replace, so a failure may leave part of it written.
    bool WritePng(int fd, const ImageBuffer& picture);

    // Whether the last load was refused because the picture is larger than the limits allow,
    // rather than because it could not be read.
    bool LastRefusedForSize() const { return m_LoadStatus.failure == LoadFailure::TooLarge; }
    const LoadStatus& LastLoadStatus() const { return m_LoadStatus; }
    // Whether the last load's pixels went to its band sink rather than into its buffer.
    bool LastLoadBanded() const { return m_bLastBanded; }
    const SaveStatus& LastSaveStatus() const { return m_SaveStatus; }

private:
    void Notify(const QString& text) const;
    // The load's common start and end: outcomes reset, and whatever a decoder throws caught.
    template <typename Load>
    bool Guarded(ImageBuffer& picture, Load load);
    // Keeps the saver's outcome of a save.
    bool Saved(bool saved, const CPictureSaver& saver);

    MessageSink m_Sink;
    LoadStatus m_LoadStatus;
    SaveStatus m_SaveStatus;
    bool m_bLastBanded = false;
};
