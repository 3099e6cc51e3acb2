#include "CNativeSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <climits>

namespace {

// The name a chain of symbolic links ends at, so that a save through a link replaces the file it
// names and keeps the link, as QSaveFile does. A chain too long (or a loop) is left as given.
QByteArray FollowLinks(const QByteArray& target) {
    QByteArray name = target;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return name;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t size = ::readlink(name.constData(), link.data(), link.size());
        if (size <= 0 || size >= link.size())
            return target;
        link.truncate(size);
        const qsizetype slash = name.lastIndexOf('/');
        name = link.startsWith('/') || slash < 0 ? link : name.left(slash + 1) + link;
    }
    return target;
}

}  // namespace

CNativeSaveFile::CNativeSaveFile(QByteArray target) : m_Target(FollowLinks(target)) {}

CNativeSaveFile::~CNativeSaveFile() {
    if (!m_Temporary.isEmpty()) {
        close();
        ::unlink(m_Temporary.constData());
    }
}

bool CNativeSaveFile::OpenTemporary(QIODevice::OpenMode mode) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        const QByteArray name =
            m_Target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_Temporary = name;
            return open(fd, mode, QFileDevice::AutoCloseHandle);
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool CNativeSaveFile::Commit() {
    struct stat old {};
    if (::stat(m_Target.constData(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(handle(), old.st_mode & 07777) != 0)
        return false;
    if (::fsync(handle()) != 0)
        return false;
    close();
    if (::rename(m_Temporary.constData(), m_Target.constData()) != 0)
        return false;
    m_Temporary.clear();
    return true;
}
