#include "CPictureSaver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <functional>

#include "BmpLayout.h"
#include "CNativeSaveFile.h"
#include "PngEncoder.h"
#include "SystemText.h"

namespace {

// Unbuffered, so that each write reaches the system at once: a short write is retried and the
// retry's error is the system's own (ENOSPC is ResourceError). Through Qt's write buffer a full
// disk shows only as a short write with no reason.
constexpr QIODevice::OpenMode kSaveMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

// The folder a file name is in, as the system's bytes.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

bool HasAccess(const QByteArray& path, int mode) {
    // The effective user's rights, as the open itself would see them.
    return ::faccessat(AT_FDCWD, path.constData(), mode, AT_EACCESS) == 0;
}

// Why QSaveFile could not open `path`, asked of the system after the fact.
SaveFailure OpenForWritingFailure(const QByteArray& path, const QString& errorString,
                                  QString& systemReason) {
    struct stat info {};
    const bool exists = ::stat(path.constData(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return SaveFailure::IsFolder;
    const QByteArray folder = FolderOf(path);
    if (::stat(folder.constData(), &info) != 0) {
        if (errno == EACCES || errno == EPERM)
            return SaveFailure::PermissionDenied;
        return SaveFailure::FolderMissing;
    }
    if (!S_ISDIR(info.st_mode))
        return SaveFailure::FolderMissing;
    if (!HasAccess(folder, W_OK | X_OK) && errno == EACCES)
        return SaveFailure::PermissionDenied;
    if (exists && !HasAccess(path, W_OK) && errno == EACCES)
        return SaveFailure::PermissionDenied;
    systemReason = errorString;
    return SaveFailure::WriteError;
}

SaveFailure OpenForWritingFailure(const QString& path, const QSaveFile& file,
                                  QString& systemReason) {
    return OpenForWritingFailure(QFile::encodeName(path), file.errorString(), systemReason);
}

// Why writing or committing failed: a full disk is told apart from the rest.
SaveFailure WriteFailure(const QFileDevice& file, QString& systemReason) {
    if (file.error() == QFileDevice::ResourceError)
        return SaveFailure::DiskFull;
    systemReason = file.errorString();
    return SaveFailure::WriteError;
}

bool WriteAll(QFileDevice& file, const char* data, qint64 size) {
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

SaveStatus SaveFailed(SaveFailure failure) {
    SaveStatus status;
    status.failure = failure;
    return status;
}

SaveFailure SystemWriteFailure(int error, QString& systemReason) {
    if (error == ENOSPC || error == EDQUOT)
        return SaveFailure::DiskFull;
    systemReason = SystemText(error);
    return SaveFailure::WriteError;
}

// The BMP's header and rows; false when a write failed.
bool WriteBmp(QFileDevice& file, std::int32_t width, std::int32_t height,
              const std::uint8_t* pixels) {
    const auto header = BmpLayout::BuildBmpHeader24(width, height);
    if (!WriteAll(file, reinterpret_cast<const char*>(header.data()), BmpLayout::kHeaderSize))
        return false;
    const std::int64_t rowSize = RowSize(width);
    const std::int64_t pixelBytes = std::int64_t{width} * 3;
    QByteArray line(rowSize, '\0');
    for (std::int32_t row = 0; row < height; ++row) {
        // The caller's fill bytes carry no meaning; the file gets zeros there.
        std::memcpy(line.data(), pixels + row * rowSize, static_cast<std::size_t>(pixelBytes));
        if (!WriteAll(file, line.constData(), rowSize))
            return false;
    }
    return true;
}

// The PNG in memory, so that the file is written as the BMP is and a failure has the system's
// reason rather than the encoder's. None, NothingToSave or NoMemory.
SaveFailure EncodePng(std::int32_t width, std::int32_t height, const std::uint8_t* pixels,
                      QByteArray& encoded) {
    if (pixels == nullptr || width <= 0 || height <= 0)
        return SaveFailure::NothingToSave;
    return PngEncoder::Encode(width, height, pixels, encoded) ? SaveFailure::None
                                                              : SaveFailure::NoMemory;
}

// Whether an existing target may be replaced: only a regular file may, a link to one being written
// through. Renaming a new file over a device, FIFO or socket would put a picture in its place
// (through a link, in the place of /dev/null itself), so those are refused before anything is
// written; a folder has a reason of its own. A name that cannot be looked at (missing, a link to
// nothing, a folder without rights) is left to the open to explain.
SaveFailure RefusedTarget(const QByteArray& path) {
    struct stat existing {};
    if (::stat(path.constData(), &existing) != 0)
        return SaveFailure::None;
    if (S_ISDIR(existing.st_mode))
        return SaveFailure::IsFolder;
    return S_ISREG(existing.st_mode) ? SaveFailure::None : SaveFailure::NotAFile;
}

// Both kinds of save look at the target twice: before anything is written, and again just before
// the rename, so that a special file put there while the picture was written is not replaced
// either. What is left is the moment between the second look and the rename; closing it would take
// renaming by descriptor, which neither QSaveFile nor the system's rename offers.
using WriteFile = std::function<bool(QFileDevice&)>;

// A save through QSaveFile; `write` writes the whole file.
SaveStatus SaveQt(const QString& path, const WriteFile& write) {
    const QByteArray target = QFile::encodeName(path);
    if (const SaveFailure refused = RefusedTarget(target); refused != SaveFailure::None)
        return SaveFailed(refused);
    SaveStatus status;
    QSaveFile file(path);
    if (!file.open(kSaveMode)) {
        status.failure = OpenForWritingFailure(path, file, status.systemReason);
        return status;
    }
    // Only a complete file replaces the target; leaving early discards the temporary one.
    // QSaveFile gives the new file the old one's permissions.
    if (!write(file)) {
        status.failure = WriteFailure(file, status.systemReason);
        return status;
    }
    if (const SaveFailure refused = RefusedTarget(target); refused != SaveFailure::None) {
        file.cancelWriting();
        return SaveFailed(refused);
    }
    if (!file.commit())
        status.failure = WriteFailure(file, status.systemReason);
    return status;
}

// A save through CNativeSaveFile; `write` writes the whole file.
SaveStatus SaveNative(const QByteArray& target, const WriteFile& write) {
    if (const SaveFailure refused = RefusedTarget(target); refused != SaveFailure::None)
        return SaveFailed(refused);
    CNativeSaveFile file(target);
    SaveStatus status;
    if (!file.OpenTemporary(kSaveMode)) {
        const int error = errno;
        status.failure = OpenForWritingFailure(target, SystemText(error), status.systemReason);
        return status;
    }
    if (!write(file)) {
        status.failure = WriteFailure(file, status.systemReason);
        return status;
    }
    if (const SaveFailure refused = RefusedTarget(target); refused != SaveFailure::None)
        return SaveFailed(refused);
    if (!file.Commit())
        status.failure = SystemWriteFailure(errno, status.systemReason);
    return status;
}

bool IsSuffix(const QString& suffix, const char* name) {
    return suffix.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool CPictureSaver::SaveBmpFile(const QString& path, std::int32_t width, std::int32_t height,
                                const std::uint8_t* pixels) {
    m_Status = SaveStatus{};
    if (pixels == nullptr || !BmpLayout::FitsBmpHeader24(width, height)) {
        m_Status = SaveFailed(SaveFailure::NothingToSave);
        return false;
    }
    try {
        m_Status =
            SaveQt(path, [&](QFileDevice& file) { return WriteBmp(file, width, height, pixels); });
    } catch (...) {
        m_Status = SaveFailed(SaveFailure::NoMemory);
    }
    return m_Status.Saved();
}

bool CPictureSaver::SavePngFile(const QString& path, std::int32_t width, std::int32_t height,
                                const std::uint8_t* pixels) {
    m_Status = SaveStatus{};
    try {
        QByteArray encoded;
        const SaveFailure encoding = EncodePng(width, height, pixels, encoded);
        if (encoding != SaveFailure::None) {
            m_Status = SaveFailed(encoding);
            return false;
        }
        m_Status = SaveQt(path, [&encoded](QFileDevice& file) {
            return WriteAll(file, encoded.constData(), encoded.size());
        });
    } catch (...) {
        m_Status = SaveFailed(SaveFailure::NoMemory);
    }
    return m_Status.Saved();
}

bool CPictureSaver::SavePictureFile(const QString& path, std::int32_t width, std::int32_t height,
                                    const std::uint8_t* pixels) {
    const QString suffix = QFileInfo(path).suffix();
    if (IsSuffix(suffix, "png"))
        return SavePngFile(path, width, height, pixels);
    if (suffix.isEmpty() || IsSuffix(suffix, "bmp"))
        return SaveBmpFile(path, width, height, pixels);
    m_Status = SaveFailed(SaveFailure::UnsupportedFormat);
    return false;
}

bool CPictureSaver::SavePictureFile(const NativePath& path, std::int32_t width, std::int32_t height,
                                    const std::uint8_t* pixels) {
    if (path.FitsQString())
        return SavePictureFile(path.Display(), width, height, pixels);
    m_Status = SaveStatus{};
    const QString suffix = QFileInfo(path.Display()).suffix();
    try {
        if (IsSuffix(suffix, "png")) {
            QByteArray encoded;
            const SaveFailure encoding = EncodePng(width, height, pixels, encoded);
            if (encoding != SaveFailure::None) {
                m_Status = SaveFailed(encoding);
                return false;
            }
            m_Status = SaveNative(path.bytes, [&encoded](QFileDevice& file) {
                return WriteAll(file, encoded.constData(), encoded.size());
            });
        } else if (suffix.isEmpty() || IsSuffix(suffix, "bmp")) {
            if (pixels == nullptr || !BmpLayout::FitsBmpHeader24(width, height)) {
                m_Status = SaveFailed(SaveFailure::NothingToSave);
                return false;
            }
            m_Status = SaveNative(path.bytes, [&](QFileDevice& file) {
                return WriteBmp(file, width, height, pixels);
            });
        } else {
            m_Status = SaveFailed(SaveFailure::UnsupportedFormat);
        }
    } catch (...) {
        m_Status = SaveFailed(SaveFailure::NoMemory);
    }
    return m_Status.Saved();
}

bool CPictureSaver::SavePictureFile(const NativePath& path, const ImageBuffer& picture) {
    if (picture.layout == PixelLayout::Bgr8)
        return SavePictureFile(path, picture.width, picture.height, picture.pixels.get());
    m_Status = SaveStatus{};
    if (picture.layout != PixelLayout::Bgr16 || !picture.pixels || picture.width <= 0 ||
        picture.height <= 0) {
        m_Status = SaveFailed(SaveFailure::NothingToSave);
        return false;
    }
    const QString suffix = QFileInfo(path.Display()).suffix();
    try {
        if (IsSuffix(suffix, "png")) {
            QByteArray encoded;
            if (!PngEncoder::Encode(picture.width, picture.height, picture.pixels.get(), encoded,
                                    PixelLayout::Bgr16)) {
                m_Status = SaveFailed(SaveFailure::NoMemory);
                return false;
            }
            m_Status = SaveNative(path.bytes, [&encoded](QFileDevice& file) {
                return WriteAll(file, encoded.constData(), encoded.size());
            });
            return m_Status.Saved();
        }
        // Every other name takes what the 8-bit rows of the same view give it.
        ImageBuffer eight;
        eight.width = picture.width;
        eight.height = picture.height;
        eight.layout = picture.layout;
        eight.pixels.reset(new std::uint8_t[static_cast<std::size_t>(picture.ByteCount())]);
        std::memcpy(eight.pixels.get(), picture.pixels.get(),
                    static_cast<std::size_t>(picture.ByteCount()));
        if (!PixelLayouts::ToOpaque8(eight)) {
            m_Status = SaveFailed(SaveFailure::NoMemory);
            return false;
        }
        return SavePictureFile(path, eight.width, eight.height, eight.pixels.get());
    } catch (...) {
        m_Status = SaveFailed(SaveFailure::NoMemory);
        return false;
    }
}

bool CPictureSaver::WritePng(int fd, const ImageBuffer& picture) {
    m_Status = SaveStatus{};
    if ((picture.layout != PixelLayout::Bgr8 && picture.layout != PixelLayout::Bgr16) ||
        !picture.pixels || picture.width <= 0 || picture.height <= 0) {
        m_Status = SaveFailed(SaveFailure::NothingToSave);
        return false;
    }
    try {
        QByteArray encoded;
        if (!PngEncoder::Encode(picture.width, picture.height, picture.pixels.get(), encoded,
                                picture.layout)) {
            m_Status = SaveFailed(SaveFailure::NoMemory);
            return false;
        }
        const char* data = encoded.constData();
        qsizetype left = encoded.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                m_Status.failure =
                    SystemWriteFailure(written < 0 ? errno : EIO, m_Status.systemReason);
                return false;
            }
            data += written;
            left -= written;
        }
    } catch (...) {
        m_Status = SaveFailed(SaveFailure::NoMemory);
    }
    return m_Status.Saved();
}
