#pragma once

#include <QString>
#include <cstdint>

#include "ImageBuffer.h"
#include "NativePath.h"
#include "SaveStatus.h"

// Writes BMP and PNG files. A file is replaced only when it was written completely (QSaveFile, or
// a temporary file of its own for a name a QString cannot hold); a replaced file keeps its
// permissions, a new one gets what the umask allows; only a regular file is replaced (a device,
// FIFO, socket or folder of that name, or a link to one, is refused). Each save leaves its
// outcome, for PictureMessage to put in words.
class CPictureSaver {
public:
    // Writes an uncompressed 24-bit BMP of bottom-up BGR rows of RowSize(width) bytes. False when
    // pixels is null, the size is not positive or too large for a BMP, or writing failed.
    bool SaveBmpFile(const QString& path, std::int32_t width, std::int32_t height,
                     const std::uint8_t* pixels);
    // The same rows as a PNG, written as completely and safely as the BMP.
    bool SavePngFile(const QString& path, std::int32_t width, std::int32_t height,
                     const std::uint8_t* pixels);
    // Writes the format the name says: PNG for .png, BMP for .bmp or no suffix (either case).
    // Any other suffix is refused (UnsupportedFormat) and nothing is written.
    bool SavePictureFile(const QString& path, std::int32_t width, std::int32_t height,
                         const std::uint8_t* pixels);
    // The same for a name given as the system's bytes.
    bool SavePictureFile(const NativePath& path, std::int32_t width, std::int32_t height,
                         const std::uint8_t* pixels);
    // A picture of its own layout: an opaque 16-bit one (Bgr16) as a 16-bit PNG for .png, as a
    // 24-bit BMP otherwise (BMP holds no more); Bgr8 as above. Layouts with alpha are refused
    // (NothingToSave): what is saved is a view, which is opaque.
    bool SavePictureFile(const NativePath& path, const ImageBuffer& picture);
    // The same picture as a PNG (16-bit for Bgr16) written to the open descriptor `fd`, for a
    // pipe: there is no file to replace, so a failure may leave part of it written.
    bool WritePng(int fd, const ImageBuffer& picture);

    const SaveStatus& LastSaveStatus() const { return m_Status; }

private:
    SaveStatus m_Status;
};
