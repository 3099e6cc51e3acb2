#pragma once

#include <QByteArray>
#include <QFile>

// What QSaveFile does, for a name that a QString cannot hold: a temporary file beside the target,
// created with the rights the umask allows, given an existing target's rights before it is
// renamed over it, and removed when the save does not complete. A target that is a symbolic link
// is written through: the file it names is replaced, the link kept.
class CNativeSaveFile : public QFile {
public:
    explicit CNativeSaveFile(QByteArray target);
    ~CNativeSaveFile() override;
    CNativeSaveFile(const CNativeSaveFile&) = delete;
    CNativeSaveFile& operator=(const CNativeSaveFile&) = delete;

    // Creates the temporary file and opens it with `mode`; errno when false.
    bool OpenTemporary(QIODevice::OpenMode mode);

    // Renames the temporary file over the target; errno when false, the target untouched then.
    bool Commit();

private:
    QByteArray m_Target;
    QByteArray m_Temporary;
};
