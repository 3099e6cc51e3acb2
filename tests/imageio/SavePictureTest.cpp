/*
 * Saves pictures through CImageIO on a real file system and checks the reported status, the bytes
 * on disk and what else the folder holds afterwards. A typical test makes the target, saves once
 * per format, reads LastSaveStatus and then compares files byte by byte or pixel by pixel.
 * Failures that ordinary files cannot produce come from process-wide state: another identity, a
 * file size limit, the umask, or a mount in a forked child. That state has to be confined to the
 * save or put back, because later tests run in the same process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <iostream>
#include <vector>

#include "CImageIO.h"
#include "ImageTestSupport.h"
#include "PictureMessage.h"

namespace {

using namespace ImageTestSupport;

// gtest makes a new fixture object for each test, so every test starts with an empty folder and a
// CImageIO that has saved nothing yet.
class SavePicture : public ::testing::Test {
protected:
    // Only joins the strings and does not check that the path exists, which lets tests name files
    // in folders that are missing.
    QString PathOf(const QString& name) const { return m_Folder.filePath(name); }

    // Deletes the folder and its contents when the fixture goes, so a test that takes rights away
    // from a subfolder must give them back first.
    QTemporaryDir m_Folder;
    CImageIO m_ImageIO;
    // 333 wide: the BMP's rows need padding.
    const ImageBuffer m_View = MakePattern(333, 250, 21);
};

TEST_F(SavePicture, TheNameDecidesTheFormat) {
    // The reference is written first because the BMP cases are compared with it byte for byte. A
    // row holds 333 * 3 = 999 pixel bytes and one fill byte, which makes 1000.
    ASSERT_TRUE(m_ImageIO.SaveBmpFile(PathOf("reference.bmp"), 333, 250, m_View.pixels.get()));
    const QByteArray bmp = ReadFileBytes(PathOf("reference.bmp"));
    const struct {
        const char* name;
        bool png;
    } cases[] = {{"view.png", true},  {"VIEW.PNG", true}, {"view.bmp", false},
                 {"VIEW.BMP", false}, {"view", false},    {"v1.2/view", false}};
    // The save does not create folders, so this one must exist. Its dot checks that the suffix is
    // taken from the file name alone: "v1.2/view" has none and becomes a BMP.
    ASSERT_TRUE(QDir().mkdir(PathOf("v1.2")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = PathOf(QString::fromLatin1(c.name));
        ASSERT_TRUE(m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get()));
        EXPECT_TRUE(m_ImageIO.LastSaveStatus().Saved());
        const QByteArray bytes = ReadFileBytes(path);
        if (c.png) {
            EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            // Every pixel as the view holds it, read back by an independent decoder.
            const QImage read =
                QImage::fromData(bytes, "png").convertToFormat(QImage::Format_BGR888);
            // QImages of different formats compare unequal, hence the conversion to BGR888 above.
            // Pixels are compared and not file bytes, since a PNG's bytes depend on how it was
            // compressed.
            EXPECT_EQ(read, ToQImage(m_View));
        } else {
            EXPECT_EQ(bytes, bmp) << "the 24-bit BMP that SaveBmpFile writes";
        }
    }
}

TEST_F(SavePicture, AnotherSuffixIsRefusedAndNothingWritten) {
    // The last name shows that only the final suffix counts: a .bmp before .txt does not help. A
    // name without a suffix is accepted, an unknown suffix is not.
    for (const char* name : {"view.jpg", "view.jpeg", "view.tga", "view.bmp.txt"}) {
        const QString path = PathOf(QString::fromLatin1(name));
        EXPECT_FALSE(m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get())) << name;
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::UnsupportedFormat) << name;
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
}

TEST_F(SavePicture, NothingToSaveIsSaid) {
    // Both names have a supported suffix, so the refusal can only come from the picture: first
    // null pixels with a valid size, then valid pixels with a width of 0.
    EXPECT_FALSE(m_ImageIO.SavePictureFile(PathOf("a.png"), 4, 4, nullptr));
    EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::NothingToSave);
    EXPECT_FALSE(m_ImageIO.SavePictureFile(PathOf("a.bmp"), 0, 4, m_View.pixels.get()));
    EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::NothingToSave);
    EXPECT_TRUE(QDir(m_Folder.path()).entryList(QDir::Files).isEmpty());
}

// Where the target cannot be written, both formats say why and leave what is there.
TEST_F(SavePicture, UnwritablePlacesSayWhy) {
    ASSERT_TRUE(WriteFileBytes(PathOf("plain.txt"), "text"));
    // Folders that already bear the names of the pictures, one for each format.
    ASSERT_TRUE(QDir().mkdir(PathOf("taken.png")));
    ASSERT_TRUE(QDir().mkdir(PathOf("taken.bmp")));
    // In "plain.txt/view.bmp" a regular file stands where a folder is needed, and that counts as a
    // missing folder too.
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
    // Read and enter for the owner and for others, nothing for the group: mode 0505.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    // The parent becomes 0705. QTemporaryDir makes it for its owner alone, and without the rights
    // for others a different user could not even reach the subfolder.
    ASSERT_TRUE(QFile::setPermissions(m_Folder.path(), readOnly | QFileDevice::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    // view.png exists and view.bmp does not, so both replacing a file and creating one are tried.
    for (const char* name : {"/view.png", "/view.bmp"}) {
        const QString path = folder + QString::fromLatin1(name);
        bool saved = true;
        {
            // Permission bits do not stop the superuser, so the save runs without privileges. The
            // block ends before the checks, which need the test's own rights again.
            UnprivilegedAccess unprivileged;
            ASSERT_TRUE(unprivileged.IsActive());
            saved = m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get());
        }
        EXPECT_FALSE(saved) << name;
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::PermissionDenied) << name;
    }
    EXPECT_EQ(ReadFileBytes(existing), QByteArray("earlier"));
    // Without the write right the files inside could not be unlinked and the temporary folder
    // would stay behind.
    QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
}

// Writes beyond `bytes` fail with EFBIG while it lives: a save stops half way for any user.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Must come before the limit is lowered: the default action of SIGXFSZ ends the process,
        // and only when it is ignored does write return EFBIG.
        m_PreviousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        rlimit limit = m_Previous;
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without privileges.
        limit.rlim_cur = bytes;
        m_bActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        // The reverse of the constructor's order: the limit goes first, so the signal stays
        // ignored for as long as the limit holds.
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
    // 800 * 600 * 3 = 1,440,000 bytes of pixels, far beyond the 16,384 bytes allowed below, and
    // the pattern hardly compresses as a PNG.
    const ImageBuffer large = MakePattern(800, 600, 22);
    for (const char* name : {"kept.png", "kept.bmp"}) {
        const QString path = PathOf(QString::fromLatin1(name));
        ASSERT_TRUE(WriteFileBytes(path, "an earlier picture"));
        {
            // The limit applies to the whole process, so it lives for just this one save and is
            // gone before the files are read back.
            FileSizeLimit limit(16 * 1024);
            ASSERT_TRUE(limit.IsActive());
            EXPECT_FALSE(m_ImageIO.SavePictureFile(path, 800, 600, large.pixels.get())) << name;
        }
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::WriteError) << name;
        // The C library's English text for EFBIG.
        EXPECT_EQ(m_ImageIO.LastSaveStatus().systemReason, QStringLiteral("File too large"))
            << name;
        EXPECT_EQ(ReadFileBytes(path), QByteArray("an earlier picture")) << name;
    }
    // entryList sorts by name, so the .bmp comes first. Comparing the full list also catches any
    // additional file.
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
    // Says that the surroundings could not be set up, not that a save went wrong; the parent skips
    // the test on it.
    kNoSmallDisk = 77,
};

// Sends the text in a single write, which the kernel demands for the uid_map and gid_map files; a
// short write counts as failure.
bool WriteText(const char* path, const char* text) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, text, std::strlen(text)) == static_cast<ssize_t>(std::strlen(text));
    // close stands first in the condition so that the descriptor is released even when the write
    // failed.
    return ::close(fd) == 0 && written;
}

// In a mount namespace of its own, on a 64 KiB file system that a 1.4 MB view cannot fit on.
int DiskFullChild(const QString& mountPoint, bool png) {
    // Read before unshare: in the new user namespace the ids show as the overflow id until the
    // maps are written.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // The new user namespace grants the right to mount inside the new mount namespace without
    // being the superuser. It needs a process with a single thread, which a freshly forked child
    // is.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return kNoSmallDisk;
    // The format is first id inside, first id outside, count: user 1000 gives "1000 1000 1", which
    // maps the user to itself.
    const QByteArray uidMap = QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1";
    const QByteArray gidMap = QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1";
    // The order matters: an unprivileged process may write gid_map only after setgroups has been
    // denied.
    if (!WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", uidMap.constData()) ||
        !WriteText("/proc/self/gid_map", gidMap.constData()))
        return kNoSmallDisk;
    const QByteArray point = QFile::encodeName(mountPoint);
    // Visible in this namespace only and gone when the child ends, so nothing has to be unmounted.
    if (mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0)
        return kNoSmallDisk;
    const QString path =
        mountPoint + (png ? QStringLiteral("/view.png") : QStringLiteral("/view.bmp"));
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
    // The one file is the earlier picture; a second would be a temporary one left by the failed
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
        // unshare cannot be taken back for the process that called it, so each format gets a child
        // of its own.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit runs no destructors and no gtest reporting. A normal return would let the child
        // delete the temporary folder the parent still uses.
        if (child == 0)
            _exit(DiskFullChild(mountPoint, png));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // False when a signal ended the child; the exit status would then mean nothing.
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kNoSmallDisk)
            GTEST_SKIP() << "no mount namespace for a small file system here";
        EXPECT_EQ(WEXITSTATUS(status), kDiskFullSaid) << (png ? "PNG" : "BMP");
    }
}

}  // namespace

namespace {

// The mask drops the file type: 0100640 becomes 0640. A failed stat gives 0, which equals none of
// the modes the test expects.
mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// QSaveFile writes a new file and renames it over the old one: the old file's rights must come
// with it, whichever format replaces it, and a new file gets what the umask allows.
TEST_F(SavePicture, ReplacingAFileKeepsItsPermissions) {
    // Fixed so that the mode of a new file does not depend on the caller's environment: 0666
    // without 022 is 0644.
    const mode_t umaskWas = ::umask(022);
    for (const char* name : {"kept.bmp", "kept.png"}) {
        // 0600 and 0640 are tighter than the default for a new file, while 0660 has a group write
        // bit that the umask would remove, so neither the default nor the umask can pass by
        // chance.
        for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0604}, mode_t{0660}}) {
            SCOPED_TRACE(::testing::Message() << name << " " << std::oct << mode);
            const QString path = PathOf(QString::fromLatin1(name));
            ASSERT_TRUE(m_ImageIO.SavePictureFile(path, 333, 250, m_View.pixels.get()));
            ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), mode));
            // The save under test; the one before it only makes sure there is a file to chmod.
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

namespace {

// A device, FIFO or socket of the target's name, or a link to one, is refused through every save
// (Qt's and the one for names a QString cannot hold) and left as it was. The saves run as
// "nobody" when the tests run as the superuser, so that one that went wrong could not replace
// /dev/null itself; nothing here opens the FIFO, so nothing can wait on it.
TEST_F(SavePicture, OnlyARegularFileIsReplaced) {
    // Kept as bytes because some names below are not valid UTF-8 and would not survive a trip
    // through QString.
    const QByteArray folder = QFile::encodeName(m_Folder.path());
    const auto at = [&folder](const char* name) { return folder + '/' + name; };
    // Must exist so that link.png leads to a FIFO and is not a dangling link.
    ASSERT_EQ(0, ::mkfifo(at("fifo").constData(), 0644));
    struct Target {
        const char* name;
        std::function<bool(const QByteArray&)> make;
    };
    // The names with bytes above 0x7F are for the save that takes a NativePath. In the second one
    // \x66 is a plain 'f', written as an escape because an 'f' right after \xEF would be read as
    // one more hex digit.
    std::vector<Target> targets = {
        {"fifo.png", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0644) == 0; }},
        {"f\xEF\x66o.bmp", [](const QByteArray& p) { return ::mkfifo(p.constData(), 0644) == 0; }},
        {"link.png", [](const QByteArray& p) { return ::symlink("fifo", p.constData()) == 0; }},
        {"null.bmp",
         [](const QByteArray& p) { return ::symlink("/dev/null", p.constData()) == 0; }},
        {"n\xFCll.png",
         [](const QByteArray& p) { return ::symlink("/dev/null", p.constData()) == 0; }},
        {"socket.png",
         [](const QByteArray& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // With >= one byte remains for the terminating zero, which the zeroed address already
             // holds.
             if (static_cast<std::size_t>(p.size()) >= sizeof address.sun_path)
                 return false;
             std::memcpy(address.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound =
                 ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             // The socket's name stays in the folder after the descriptor is closed, so the target
             // outlives this function.
             return bound;
         }},
    };
    // The numbers of /dev/null, in the test's folder; mknod needs the superuser.
    const auto device = [](const QByteArray& p) {
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    };
    // Being the superuser is not enough everywhere, a container may still forbid mknod, so one
    // device is made as a trial and removed again.
    const bool devices = ::geteuid() == 0 && device(at("probe-device"));
    ::unlink(at("probe-device").constData());
    if (devices) {
        targets.push_back({"device.png", device});
        targets.push_back({"d\xE9vice.bmp", device});
    } else {
        std::cout << "no character device made: mknod needs the superuser\n";
    }
    for (const Target& target : targets) {
        ASSERT_TRUE(target.make(at(target.name))) << target.name;
    }
    // Lets "nobody" enter the folder but not write to it. The status expected below is still
    // NotAFile, so the kind of target has to be found out before any attempt to write.
    ASSERT_EQ(0, ::chmod(folder.constData(), 0755));
    struct stat null {};
    ASSERT_EQ(0, ::stat("/dev/null", &null));
    // QDir::System is needed for FIFOs, sockets and devices to be listed at all.
    const QStringList entries = QDir(m_Folder.path()).entryList(QDir::AllEntries | QDir::System);
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        const QByteArray path = at(target.name);
        struct stat before {};
        // lstat looks at a link itself, where stat would describe what it leads to.
        ASSERT_EQ(0, ::lstat(path.constData(), &before));
        const NativePath native{path};
        // Starts as true so that the check fails if the save never ran. savedAsString starts as
        // false because its save is left out for names that do not fit a QString.
        bool saved = true;
        bool savedAsString = false;
        {
            UnprivilegedAccess unprivileged;
            ASSERT_TRUE(unprivileged.IsActive());
            saved = m_ImageIO.SavePictureFile(native, m_View);
            if (native.FitsQString())
                savedAsString =
                    m_ImageIO.SavePictureFile(native.Display(), 333, 250, m_View.pixels.get());
        }
        EXPECT_FALSE(saved);
        EXPECT_FALSE(savedAsString);
        EXPECT_EQ(m_ImageIO.LastSaveStatus().failure, SaveFailure::NotAFile);
        EXPECT_EQ(PictureMessage::Text(m_ImageIO.LastSaveStatus(), native.Display()),
                  QStringLiteral("Image saving failed\n") + QFileInfo(native.Display()).fileName() +
                      QStringLiteral("\nnot a regular file"));
        struct stat after {};
        ASSERT_EQ(0, ::lstat(path.constData(), &after));
        EXPECT_EQ(before.st_mode, after.st_mode);
        // A file renamed over the target would have the same name but another inode.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_rdev, after.st_rdev);
    }
    struct stat nullAfter {};
    ASSERT_EQ(0, ::stat("/dev/null", &nullAfter));
    EXPECT_EQ(null.st_ino, nullAfter.st_ino);
    EXPECT_TRUE(S_ISCHR(nullAfter.st_mode));
    EXPECT_EQ(entries, QDir(m_Folder.path()).entryList(QDir::AllEntries | QDir::System))
        << "nothing written beside them";
}

// A link to a regular file is written through by every save: the file replaced, the link kept.
TEST_F(SavePicture, ALinkToAFileReplacesTheFileAndStays) {
    const QByteArray folder = QFile::encodeName(m_Folder.path());
    for (const char* name : {"link.png", "l\xEFnk.png"}) {
        SCOPED_TRACE(name);
        const QByteArray link = folder + '/' + name;
        // The link holds this full path, for example .../link.png leads to .../real-link.png.
        const QByteArray target = folder + "/real-" + name;
        // Opened by its bytes, since the second name cannot be given to Qt as a QString.
        const int earlier = ::open(target.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(earlier, 0);
        ASSERT_EQ(7, ::write(earlier, "earlier", 7));
        ::close(earlier);
        ASSERT_EQ(0, ::symlink(target.constData(), link.constData()));
        ASSERT_TRUE(m_ImageIO.SavePictureFile(NativePath{link}, m_View));
        struct stat info {};
        ASSERT_EQ(0, ::lstat(link.constData(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "still a link";
        const int fd = ::open(target.constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        QFile file;
        // The QFile takes over the descriptor and closes it, so there is no close here.
        ASSERT_TRUE(file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        const QImage read =
            QImage::fromData(file.readAll(), "png").convertToFormat(QImage::Format_BGR888);
        EXPECT_EQ(read, ToQImage(m_View));
    }
}

}  // namespace
