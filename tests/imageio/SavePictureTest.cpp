/*
 * Exercises CImageIO::SavePictureFile, which picks BMP or PNG from the file name, and the reason
 * it leaves in LastSaveStatus. After a save the tests look at three things: the returned result,
 * the recorded reason and what is now on the disk. The failures are real ones, brought about by
 * missing folders, withdrawn rights, a file size limit and a tiny file system mounted in a child
 * process. In these cases a file that was there before must survive. The last test checks that
 * replacing a file keeps its permissions.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "CImageIO.h"
#include "ImageTestSupport.h"

namespace {

using namespace ImageTestSupport;

class SavePicture : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return m_Folder.filePath(name); }

    QTemporaryDir m_Folder;
    // It holds the outcome of the latest save, so a test has to read LastSaveStatus before it
    // saves again with the same object.
    CImageIO m_ImageIO;
    // 333 wide: the BMP's rows need padding.
    const ImageBuffer m_View = MakePattern(333, 250, 21);
};

TEST_F(SavePicture, TheNameDecidesTheFormat) {
    // This file is the yardstick for the BMP cases below, which must match it byte for byte.
    ASSERT_TRUE(m_ImageIO.SaveBmpFile(PathOf("reference.bmp"), 333, 250, m_View.pixels.get()));
    const QByteArray bmp = ReadFileBytes(PathOf("reference.bmp"));
    // Upper and lower case count alike, and a name without a suffix means BMP. In "v1.2/view" the
    // dot belongs to the folder, so ".2/view" must not be taken for a suffix.
    const struct {
        const char* name;
        bool png;
    } cases[] = {{"view.png", true},  {"VIEW.PNG", true}, {"view.bmp", false},
                 {"VIEW.BMP", false}, {"view", false},    {"v1.2/view", false}};
    ASSERT_TRUE(QDir().mkdir(PathOf("v1.2")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QString::fromLatin1(c.name));
        ASSERT_TRUE(m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get()));
        EXPECT_TRUE(m_ImageIO.LastSaveStatus().Saved());
        const QByteArray bytes = ReadFileBytes(path);
        if (c.png) {
            // These are the eight bytes that open any PNG file. None of them is zero, so the
            // literal is compared in full.
            EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            // Every pixel as the view holds it, read back by an independent decoder.
            const QImage read =
                QImage::fromData(bytes, "png").convertToFormat(QImage::Format_BGR888);
            EXPECT_EQ(read, ToQImage(m_View));
        } else {
            EXPECT_EQ(bytes, bmp) << "the 24-bit BMP that SaveBmpFile writes";
        }
    }
}

TEST_F(SavePicture, AnotherSuffixIsRefusedAndNothingWritten) {
    // The last suffix decides: "view.bmp.txt" is refused although ".bmp" occurs in it.
    for (const char* name : {"view.jpg", "view.jpeg", "view.tga", "view.bmp.txt"}) {
        const QString path = PathOf(QString::fromLatin1(name));
        EXPECT_FALSE(m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get())) << name;
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::UnsupportedFormat) << name;
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
}

TEST_F(SavePicture, NothingToSaveIsSaid) {
    EXPECT_FALSE(m_ImageIO.SavePictureFile(PathOf("a.png"), 4, 4, nullptr));
    EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::NothingToSave);
    // The pixels are valid here, so the zero width alone makes this count as nothing to save.
    EXPECT_FALSE(m_ImageIO.SavePictureFile(PathOf("a.bmp"), 0, 4, m_View.pixels.get()));
    EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::NothingToSave);
    EXPECT_TRUE(QDir(m_Folder.path()).entryList(QDir::Files).isEmpty());
}

// Where the target cannot be written, both formats say why and leave what is there.
TEST_F(SavePicture, UnwritablePlacesSayWhy) {
    // Sets up the obstacles for the table: a regular file used as if it were a folder, and folders
    // that already hold the names to be saved. "plain.txt/view.bmp" counts as a missing folder
    // although something called plain.txt exists.
    ASSERT_TRUE(WriteFileBytes(PathOf("plain.txt"), "text"));
    ASSERT_TRUE(QDir().mkdir(PathOf("taken.png")));
    ASSERT_TRUE(QDir().mkdir(PathOf("taken.bmp")));
    const struct {
        const char* name;
        SaveFailure failure;
    } cases[] = {
        {"no-such-folder/view.png", SaveFailure::FolderMissing},
        {"no-such-folder/view.bmp", SaveFailure::FolderMissing},
        {"plain.txt/view.bmp", SaveFailure::FolderMissing},
        {"taken.png", SaveFailure::IsFolder},
        {"taken.bmp", SaveFailure::IsFolder},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(m_ImageIO.SavePictureFile(PathOf(QString::fromLatin1(c.name)), 333, 250,
                                               m_View.pixels.get()))
            << c.name;
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, c.failure) << c.name;
    }
    EXPECT_EQ(ReadFileBytes(PathOf("plain.txt")), QByteArray("text"));
    EXPECT_TRUE(QFileInfo(PathOf("taken.png")).isDir());
}

TEST_F(SavePicture, AFolderWithoutWriteRightsSaysPermissionDenied) {
    const QString folder = PathOf("read-only");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString existing = folder + QStringLiteral("/view.png");
    ASSERT_TRUE(WriteFileBytes(existing, "earlier"));
    // Reading and searching stay allowed, so the save can reach the folder and find view.png; what
    // it lacks is the right to create or replace files there.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    // QTemporaryDir makes its folder accessible to the owner alone. Opening it to others lets a
    // different user get through to the inner folder, so that the refusal comes from there.
    ASSERT_TRUE(QFile::setPermissions(m_Folder.path(), readOnly | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    for (const char* name : {"/view.png", "/view.bmp"}) {
        const QString path = folder + QString::fromLatin1(name);
        bool saved = true;
        {
            // Permissions do not stop a privileged user, so the save runs without those
            // privileges. The block keeps that state as short as possible, and the result is
            // carried out in a variable declared before it.
            UnprivilegedAccess unprivileged;
            ASSERT_TRUE(unprivileged.IsActive());
            saved = m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get());
        }
        EXPECT_FALSE(saved) << name;
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::PermissionDenied) << name;
    }
    EXPECT_EQ(ReadFileBytes(existing), QByteArray("earlier"));
    // Without the write right back, an ordinary user's QTemporaryDir could not delete the files
    // inside.
    QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
}

// Writes beyond `bytes` fail with EFBIG while it lives: a save stops half way for any user.
class FileSizeLimit {
public:
    // The signal is ignored first, because exceeding the limit would otherwise end the process.
    // Changing the soft limit alone means no privilege is needed to restore it.
    explicit FileSizeLimit(rlim_t bytes) {
        m_PreviousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        rlimit limit = m_Previous;
        limit.rlim_cur = bytes;
        m_bActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit goes back before the signal handler, so no write in between can end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_Previous);
        signal(SIGXFSZ, m_PreviousHandler);
    }
    bool IsActive() const { return m_bActive; }

private:
    rlimit m_Previous{};
    sighandler_t m_PreviousHandler = SIG_DFL;
    bool m_bActive = false;
};

TEST_F(SavePicture, AFailedWriteSaysWhatTheSystemSaidAndKeepsTheFile) {
    const ImageBuffer large = MakePattern(800, 600, 22);
    for (const char* name : {"kept.png", "kept.bmp"}) {
        const QString path = PathOf(QString::fromLatin1(name));
        ASSERT_TRUE(WriteFileBytes(path, "an earlier picture"));
        {
            // 16 KiB is too little for either format of this 800 x 600 picture, so both run into
            // the limit partway.
            FileSizeLimit limit(16 * 1024);
            ASSERT_TRUE(limit.IsActive());
            EXPECT_FALSE(m_ImageIO.SavePictureFile(path, 800, 600, large.pixels.get())) << name;
        }
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::WriteError) << name;
        // This is the system's English text for EFBIG, the error a write gives at the limit.
        EXPECT_EQ(m_ImageIO.LastSaveStatus().systemReason, QStringLiteral("File too large"))
            << name;
        EXPECT_EQ(ReadFileBytes(path), QByteArray("an earlier picture")) << name;
    }
    // QDir sorts by name, so kept.bmp comes first although kept.png was saved first.
    EXPECT_EQ(QDir(m_Folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("kept.bmp"), QStringLiteral("kept.png")}))
        << "no temporary file may be left behind";
}

// What the child of DiskFullChild reports through its exit status.
enum DiskFullOutcome {
    kDiskFullSaid = 0,
    kSaveSucceeded = 1,
    kOtherReason = 2,
    kFileChanged = 3,
    kLeftovers = 4,
    // Stands for a setup step that did not work on this machine; the parent then skips the test
    // instead of failing it.
    kNoSmallDisk = 77,
};

// The text goes out in a single write call, as the kernel requires for the ID maps under /proc,
// and a short write counts as failure.
bool WriteText(const char* path, const char* text) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
    // Closing comes first in the expression, so the descriptor is released even when the write
    // failed.
    return ::close(fd) == 0 && written;
}

// In a mount namespace of its own, on a 64 KiB file system that a 1.4 MB view cannot fit on.
int DiskFullChild(const QString& mountPoint, bool png) {
    // The IDs are read before unshare, because in a new user namespace they show as the overflow
    // ID until the maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The new user namespace gives the process the right to mount inside its own mount namespace,
    // so an ordinary user can run this where the system allows it.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return kNoSmallDisk;
    // A map line holds the ID inside, the ID outside and a count, so "1000 1000 1" keeps user 1000
    // as user 1000.
    const QByteArray uidMap = QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1";
    const QByteArray gidMap = QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1";
    // The order matters: an unprivileged process may write gid_map only after it has denied
    // setgroups.
    if (!WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", uidMap.constData()) ||
        !WriteText("/proc/self/gid_map", gidMap.constData()))
        return kNoSmallDisk;
    const QByteArray point = QFile::encodeName(mountPoint);
    // The mount exists in this namespace alone and vanishes when the child exits, leaving the
    // parent an empty folder that can be deleted.
    if (mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0)
        return kNoSmallDisk;
    const QString path =
        mountPoint + (png ? QStringLiteral("/view.png") : QStringLiteral("/view.bmp"));
    // Written after the mount, so it lies on the small disk; a file written earlier would be
    // hidden beneath it.
    if (!WriteFileBytes(path, "an earlier picture"))
        return kNoSmallDisk;
    // Noise does not compress: the PNG is as large as the BMP.
    const ImageBuffer view = MakePattern(800, 600, 23);
    CImageIO io;
    if (io.SavePictureFile(path, 800, 600, view.pixels.get()))
        return kSaveSucceeded;
    if (io.LastSaveStatus().failure != SaveFailure::DiskFull)
        return kOtherReason;
    if (ReadFileBytes(path) != "an earlier picture")
        return kFileChanged;
    // The one file left is the earlier picture; a second would be a temporary file from the failed
    // save.
    if (QDir(mountPoint).entryList(QDir::Files).size() != 1)
        return kLeftovers;
    return kDiskFullSaid;
}

TEST_F(SavePicture, AFullDiskSaysDiskFullAndKeepsTheFile) {
    for (const bool png : {false, true}) {
        const QString mountPoint =
            PathOf(png ? QStringLiteral("small-png") : QStringLiteral("small-bmp"));
        ASSERT_TRUE(QDir().mkdir(mountPoint));
        // Changing namespaces affects the whole calling process and cannot simply be undone, so a
        // child does it. The child also has a single thread, which unshare needs for a new user
        // namespace.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit skips destructors and exit handlers, so the child neither deletes the fixture's
        // folder nor runs the remaining tests.
        if (child == 0)
            _exit(DiskFullChild(mountPoint, png));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to interpret and fails here.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kNoSmallDisk)
            GTEST_SKIP() << "no mount namespace for a small file system here";
        EXPECT_EQ(WEXITSTATUS(status), kDiskFullSaid) << (png ? "PNG" : "BMP");
    }
}

}  // namespace

namespace {

// The mask drops the file type and keeps the permission bits. A failed stat gives 0, which matches
// none of the modes expected below.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// QSaveFile writes a new file and renames it over the old one: the old file's rights must come
// with it, whichever format replaces it, and a new file gets what the umask allows.
TEST_F(SavePicture, ReplacingAFileKeepsItsPermissions) {
    // A fixed umask makes the result independent of the user's settings: a new file gets 0666
    // without 022, which is 0644.
    const mode_t umaskWas = ::umask(022);
    for (const char* name : {"kept.bmp", "kept.png"}) {
        // None of these equals 0644, so a replacement that merely got the default rights would be
        // noticed. 0660 also has the group write bit that the umask removes from new files.
        for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0660}}) {
            SCOPED_TRACE(::testing::Message() << name << " " << std::oct << mode);
            const QString path = PathOf(QString::fromLatin1(name));
            // Makes sure there is a file whose mode can be set; the second save is the one under
            // test.
            ASSERT_TRUE(m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get()));
            ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), mode));
            ASSERT_TRUE(m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get()));
            EXPECT_EQ(mode, ModeOf(path));
        }
    }
    const QString fresh = PathOf(QStringLiteral("fresh.png"));
    ASSERT_TRUE(m_ImageIO.SavePictureFile(fresh, 333, 250, m_View.pixels.get()));
    EXPECT_EQ(mode_t{0644}, ModeOf(fresh));
    ::umask(umaskWas);
}

}  // namespace
