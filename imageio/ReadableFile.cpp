#include "ReadableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "SystemText.h"

namespace ReadableFile {
namespace {

// Why a file could not be looked at or opened for reading, from the call's errno.
LoadFailure OpenFailure(int error, QString& systemReason) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return LoadFailure::NotFound;
        case EACCES:
        case EPERM:
            return LoadFailure::PermissionDenied;
        default:
            systemReason = SystemText(error);
            return LoadFailure::ReadError;
    }
}

// Why a path cannot be read as a picture file, from what the system says of it; None when it is
// a regular file.
LoadFailure CheckReadablePath(const QByteArray& path, QString& systemReason) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        return OpenFailure(errno, systemReason);
    }
    if (S_ISDIR(info.st_mode))
        return LoadFailure::IsFolder;
    // Devices and pipes could stream forever; only regular files are pictures.
    if (!S_ISREG(info.st_mode))
        return LoadFailure::NotAFile;
    return LoadFailure::None;
}

}  // namespace

LoadFailure Open(const NativePath& path, QFile& file, QString& systemReason) {
    const LoadFailure unreadable = CheckReadablePath(path.bytes, systemReason);
    if (unreadable != LoadFailure::None)
        return unreadable;
    // Non-blocking, so that a name turned into a FIFO since the check cannot hang the open;
    // it is refused below. A regular file reads as it would without.
    const int fd = ::open(path.bytes.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return OpenFailure(error, systemReason);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return LoadFailure::NotAFile;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        systemReason = file.errorString();
        return LoadFailure::ReadError;
    }
    return LoadFailure::None;
}

}  // namespace ReadableFile
