#include "CNativeSaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#include <utility>

CNativeSaveFile::CNativeSaveFile(QByteArray target) : m_Target(std::move(target)) {}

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
