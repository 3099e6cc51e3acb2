/*
 * Saves and loads pictures through CImageIO under names given as raw bytes, and checks the files,
 * permissions and failure codes that result. Each test gets a fresh temporary folder, and the byte
 * names are joined to it without passing through a QString. The folder is listed and emptied with
 * POSIX calls, so that undecodable names are seen too. It must be emptied before the QTemporaryDir
 * member is destroyed, which TearDown ensures.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "CImageIO.h"
#include "CImageLoadJob.h"
#include "ImageTestSupport.h"

// Names given as the system's bytes: one that a QString cannot hold ("\xE9" alone is not UTF-8)
// opens, saves and fails as a name Qt can spell does.
namespace {

using namespace ImageTestSupport;

// QTemporaryDir cannot remove names it cannot decode; these go by their bytes first.
void RemoveEntries(const QByteArray& folder) {
    DIR* directory = ::opendir(folder.constData());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        // Following "." would recurse into the same folder without end, and ".." would climb out
        // and delete the parent's contents.
        if (name == "." || name == "..") {
            continue;
        }
        const QByteArray path = folder + '/' + name;
        // A folder cannot be unlinked, so failure here leads to emptying it first and then
        // removing it. A symbolic link is itself unlinked, never followed.
        if (::unlink(path.constData()) != 0) {
            RemoveEntries(path);
            ::rmdir(path.constData());
        }
    }
    ::closedir(directory);
}

class NativePathTest : public ::testing::Test {
protected:
    void TearDown() override { RemoveEntries(QFile::encodeName(m_Folder.path())); }

    NativePath At(const QByteArray& name) const {
        return NativePath{QFile::encodeName(m_Folder.path()) + '/' + name};
    }

    // Every entry of the folder, by its bytes (QDir leaves out names it cannot decode).
    QList<QByteArray> Entries() const {
        QList<QByteArray> entries;
        DIR* directory = ::opendir(QFile::encodeName(m_Folder.path()).constData());
        // If the folder could not be opened the loop ends at once and the list is empty.
        while (const dirent* entry = directory ? ::readdir(directory) : nullptr) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                entries.append(name);
        }
        if (directory)
            ::closedir(directory);
        return entries;
    }

    static mode_t ModeOf(const NativePath& path) {
        struct stat info {};
        // The mask drops the file type and keeps the permission, set-id and sticky bits. A failed
        // stat gives 0, which matches none of the modes tested.
        return ::stat(path.bytes.constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    QTemporaryDir m_Folder;
    CImageIO m_ImageIO;
    const ImageBuffer m_View = MakePattern(37, 23, 5);
};

TEST_F(NativePathTest, ANameQStringCannotHoldIsToldApart) {
    // 0xE9 opens a three-byte UTF-8 sequence, but the "t" after it cannot continue one. C3 A9 is a
    // complete two-byte sequence.
    EXPECT_FALSE(NativePath{"\xE9t\xE9.png"}.FitsQString());
    EXPECT_TRUE(NativePath{"\xC3\xA9t\xC3\xA9.png"}.FitsQString());
    EXPECT_TRUE(NativePath::FromString(QStringLiteral("plain.bmp")).FitsQString());
}

// Saved under a Latin-1 name, read back by that name, directly and through the worker.
TEST_F(NativePathTest, SavesAndLoadsByTheBytesGiven) {
    for (const QByteArray& name : {QByteArray("\xE9t\xE9.bmp"), QByteArray("\xE9t\xE9.png")}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(m_ImageIO.SavePictureFile(At(name), 37, 23, m_View.pixels.get()))
            << static_cast<int>(m_ImageIO.LastSaveStatus().failure);
        ImageBuffer loaded;
        ASSERT_TRUE(m_ImageIO.LoadPicture(At(name), nullptr, loaded));
        ASSERT_EQ(37, loaded.width);
        ASSERT_EQ(23, loaded.height);
        EXPECT_EQ(PixelLayout::Bgr8, loaded.layout);
        EXPECT_EQ(ToQImage(m_View), ToQImage(loaded));
        CImageLoadJob job(At(name));
        const CImageLoadJob::Result result = job.TakeResult();
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(37, result.buffer.width);
    }
    // Two names were saved, so a third entry would be a leftover.
    EXPECT_EQ(2, Entries().size()) << "no temporary file left behind";
}

TEST_F(NativePathTest, AReplacedFileKeepsItsPermissionsAndAFailureKeepsTheFile) {
    const NativePath target = At("k\xE9pt.png");
    ASSERT_TRUE(m_ImageIO.SavePictureFile(target, 37, 23, m_View.pixels.get()));
    // With a umask of 022 a newly created file usually gets 0644, which is none of these, so a
    // save that did not carry the old mode over would be noticed.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}}) {
        ASSERT_EQ(0, ::chmod(target.bytes.constData(), mode));
        ASSERT_TRUE(m_ImageIO.SavePictureFile(target, 37, 23, m_View.pixels.get()));
        EXPECT_EQ(mode, ModeOf(target));
    }
    // Nothing to save: refused before anything is written, the file as it was.
    EXPECT_FALSE(m_ImageIO.SavePictureFile(target, 37, 23, nullptr));
    EXPECT_EQ(SaveFailure::NothingToSave, m_ImageIO.LastSaveStatus().failure);
    EXPECT_EQ(1, Entries().size());
}

TEST_F(NativePathTest, FailuresSayWhyAsForAnyName) {
    ASSERT_EQ(0, ::mkdir(At("f\xE9lder").bytes.constData(), 0755));
    // Opening a FIFO for reading normally blocks until a writer comes, so the loader has to
    // recognise it without waiting on it.
    ASSERT_EQ(0, ::mkfifo(At("p\xE9pe.png").bytes.constData(), 0644));
    const struct {
        QByteArray name;
        LoadFailure failure;
    } loads[] = {{"absent\xE9.png", LoadFailure::NotFound},
                 {"f\xE9lder", LoadFailure::IsFolder},
                 {"p\xE9pe.png", LoadFailure::NotAFile}};
    for (const auto& c : loads) {
        SCOPED_TRACE(c.name.toStdString());
        ImageBuffer picture;
        EXPECT_FALSE(m_ImageIO.LoadPicture(At(c.name), nullptr, picture));
        EXPECT_EQ(c.failure, m_ImageIO.LastLoadStatus().failure);
    }
    // The folder's name has no picture extension, yet IsFolder is expected rather than
    // UnsupportedFormat.
    const struct {
        QByteArray name;
        SaveFailure failure;
    } saves[] = {{"n\xE9ne/view.bmp", SaveFailure::FolderMissing},
                 {"f\xE9lder", SaveFailure::IsFolder},
                 {"v\xE9.jpg", SaveFailure::UnsupportedFormat}};
    for (const auto& c : saves) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_FALSE(m_ImageIO.SavePictureFile(At(c.name), 37, 23, m_View.pixels.get()));
        EXPECT_EQ(c.failure, m_ImageIO.LastSaveStatus().failure);
    }
    // The two entries are the folder and the FIFO made above.
    EXPECT_EQ(2, Entries().size()) << "nothing written";
}

}  // namespace
