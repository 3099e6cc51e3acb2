#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "HeadlessGL.h"
#include "RenderProcess.h"

// The files texelscope-render is given: names in no encoding, names that look like options, the
// rights of a file it replaces, a decode that takes too long, and what a run leaves behind.
namespace {

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Through the system, so that a name a QString cannot hold can be used.
bool WriteNative(const QByteArray& path, const QByteArray& bytes, mode_t mode = 0644) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) ==
                         static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

QByteArray ReadNative(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0) {
        return bytes;
    }
    char chunk[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, got);
    }
    ::close(fd);
    return bytes;
}

// Every entry but . and .., by the system's bytes: QDir leaves out names it cannot decode.
QList<QByteArray> EntriesOf(const QByteArray& folder) {
    QList<QByteArray> entries;
    DIR* directory = ::opendir(folder.constData());
    if (directory == nullptr) {
        return entries;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            entries.append(name);
        }
    }
    ::closedir(directory);
    return entries;
}

// QTemporaryDir cannot remove names it cannot decode; these go by their bytes first.
void RemoveEntries(const QByteArray& folder) {
    DIR* directory = ::opendir(folder.constData());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        const QByteArray path = folder + '/' + name;
        if (::unlink(path.constData()) != 0) {
            RemoveEntries(path);
            ::rmdir(path.constData());
        }
    }
    ::closedir(directory);
}

mode_t ModeOf(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QByteArray FixturePng() {
    QImage picture(41, 29, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x * 6, y * 8, (x ^ y) * 4));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes;
}

class CliFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
        ASSERT_TRUE(m_Folder.isValid());
        ASSERT_TRUE(WriteNative(At("plain.png"), FixturePng()));
        // What every run below must write, from a name nothing is wrong with.
        const RenderRun reference =
            RenderProcess::RunRaw({"--fit", "--output", At("reference.bmp"), At("plain.png")});
        ASSERT_TRUE(reference.finished);
        ASSERT_EQ(0, reference.exitCode) << reference.standardError.toStdString();
        m_Reference = ReadNative(At("reference.bmp"));
        ASSERT_FALSE(m_Reference.isEmpty());
    }

    void TearDown() override { RemoveEntries(Native(m_Folder.path())); }

    QByteArray At(const QByteArray& name) const { return Native(m_Folder.path()) + '/' + name; }

    QTemporaryDir m_Folder;
    QByteArray m_Reference;
};

struct NameCase {
    const char* name;
    QByteArray picture;  // created from the fixture, in the test's folder
    QList<QByteArray> before;
    QByteArray output;  // where the view must arrive
};

class CliFileNameTest : public CliFilesTest, public ::testing::WithParamInterface<NameCase> {};

// Run in the test's folder, so that the names are given as a user would type them.
TEST_P(CliFileNameTest, OpensAndWritesTheNameAsGiven) {
    const NameCase& c = GetParam();
    ASSERT_TRUE(WriteNative(At(c.picture), FixturePng()));
    QList<QByteArray> arguments = c.before;
    arguments.append(c.picture);
    arguments.prepend(c.output);
    arguments.prepend("--output");
    arguments.prepend("--fit");
    RawRunSetting setting;
    setting.workingDirectory = Native(m_Folder.path());
    const RenderRun run = RenderProcess::RunRaw(arguments, setting);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.exitCode) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
    EXPECT_EQ(m_Reference, ReadNative(At(c.output)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFileNameTest,
    ::testing::Values(
        // Latin-1 bytes, not UTF-8: "été.png", and an output named with a byte UTF-8 never uses.
        NameCase{"Latin1Picture", "\xE9t\xE9.png", {}, "out.bmp"},
        NameCase{"Latin1Output", "plain2.png", {}, "vue\xFF.bmp"},
        NameCase{"BothLatin1", "\xE9t\xE9.png", {}, "\xE9t\xE9.bmp"},
        NameCase{"DashPictureAfterDoubleDash", "-x.png", {"--"}, "dash.bmp"},
        NameCase{"OptionNameAfterDoubleDash", "--help", {"--"}, "help.bmp"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return std::string(param.param.name); });

TEST_F(CliFilesTest, ADashNameWithoutDoubleDashIsAnUnknownOption) {
    ASSERT_TRUE(WriteNative(At("-x.png"), FixturePng()));
    RawRunSetting setting;
    setting.workingDirectory = Native(m_Folder.path());
    const RenderRun run = RenderProcess::RunRaw({"--output", "dash.bmp", "-x.png"}, setting);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(2, run.exitCode);
    EXPECT_EQ(QByteArray("texelscope-render: unknown option '-x.png'\n"
                         "Try 'texelscope-render --help'.\n"),
              run.standardError);
}

TEST_F(CliFilesTest, AMissingLatin1PictureIsNamedInTheMessage) {
    const RenderRun run =
        RenderProcess::RunRaw({"--output", At("never.bmp"), At("absent\xE9.png")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_TRUE(run.standardError.startsWith("texelscope-render: "))
        << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains("absent")) << run.standardError.toStdString();
    EXPECT_EQ(0, ModeOf(At("never.bmp"))) << "nothing written";
}

// A replaced file keeps the rights it had, whether Qt's own save or the one for names a QString
// cannot hold writes it; a new file gets what the umask allows.
TEST_F(CliFilesTest, AReplacedOutputKeepsItsPermissions) {
    const struct {
        QByteArray name;
        mode_t mode;
    } cases[] = {{"kept.bmp", 0640},
                 {"kept.png", 0600},
                 {"k\xE9pt.bmp", 0640},
                 {"k\xE9pt.png", 0600},
                 {"k\xE9pt2.png", 0664}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(WriteNative(At(c.name), "earlier", c.mode));
        ASSERT_EQ(0, ::chmod(At(c.name).constData(), c.mode));
        const RenderRun run =
            RenderProcess::RunRaw({"--fit", "--output", At(c.name), At("plain.png")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0, run.exitCode) << run.standardError.toStdString();
        EXPECT_EQ(c.mode, ModeOf(At(c.name)));
        EXPECT_NE(QByteArray("earlier"), ReadNative(At(c.name)));
    }
    // Nothing but the outputs is left in the folder: no temporary file stays behind.
    const QList<QByteArray> left = EntriesOf(Native(m_Folder.path()));
    EXPECT_EQ(7, left.size()) << left.join(' ').toStdString();
    const mode_t umaskWas = ::umask(027);
    const RenderRun fresh = RenderProcess::RunRaw({"--output", At("fr\xE9sh.png")});
    ::umask(umaskWas);
    ASSERT_TRUE(fresh.finished);
    EXPECT_EQ(0, fresh.exitCode) << fresh.standardError.toStdString();
    EXPECT_EQ(mode_t{0640}, ModeOf(At("fr\xE9sh.png")));
}

// What lstat says of a name, to tell that a refused save left it exactly as it was.
struct EntryState {
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    dev_t device = 0;
    QByteArray link;  // a symbolic link's target

    bool operator==(const EntryState&) const = default;
};

EntryState StateOf(const QByteArray& path) {
    EntryState state;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        return state;
    }
    state = {true, info.st_mode, info.st_ino, info.st_rdev, {}};
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(4096, '\0');
        const ssize_t size = ::readlink(path.constData(), target.data(), target.size());
        state.link = target.left(size < 0 ? 0 : size);
    }
    return state;
}

enum class Special { Fifo, LinkTo, CharDevice, Folder };

struct SpecialCase {
    const char* name;
    Special kind;
    QByteArray output;
    QByteArray linkTo;  // LinkTo: where the output links to; a FIFO of that name is made first
    const char* reason;
};

// mkfifo, mknod, mkdir or symlink as the case says; false, with why, when it could not be made.
bool MakeSpecial(const SpecialCase& c, const QByteArray& path, const QByteArray& folder,
                 std::string& why) {
    switch (c.kind) {
        case Special::Fifo:
            return ::mkfifo(path.constData(), 0644) == 0;
        case Special::Folder:
            return ::mkdir(path.constData(), 0755) == 0;
        case Special::CharDevice:
            // The numbers of /dev/null, in the test's folder: a save that went wrong replaces it.
            if (::geteuid() != 0) {
                why = "a character device is made with mknod only as the superuser";
                return false;
            }
            if (::mknod(path.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                why = std::string("mknod is not allowed here: ") + std::strerror(errno);
                return false;
            }
            return true;
        case Special::LinkTo:
            if (!c.linkTo.startsWith('/') &&
                ::mkfifo((folder + '/' + c.linkTo).constData(), 0644) != 0) {
                return false;
            }
            return ::symlink(c.linkTo.constData(), path.constData()) == 0;
    }
    return false;
}

class CliSpecialFileTest : public CliFilesTest,
                           public ::testing::WithParamInterface<SpecialCase> {};

// Refused before anything is written, whether Qt's save or the one for names a QString cannot
// hold would write it; the run is bounded, since a program that opened the FIFO would wait there.
// As the superuser the run is "nobody", so that a save that went wrong could not replace
// /dev/null itself.
TEST_P(CliSpecialFileTest, IsRefusedAndLeftAsItWas) {
    const SpecialCase& c = GetParam();
    const QByteArray folder = Native(m_Folder.path());
    std::string why;
    if (!MakeSpecial(c, At(c.output), folder, why)) {
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        FAIL() << "could not make " << c.output.toStdString() << ": " << std::strerror(errno);
    }
    ASSERT_EQ(0, ::chmod(folder.constData(), 0755));
    const QByteArray linked = c.linkTo.startsWith('/') ? c.linkTo : folder + '/' + c.linkTo;
    const EntryState before = StateOf(At(c.output));
    const EntryState linkedBefore = StateOf(linked);
    QList<QByteArray> entriesBefore = EntriesOf(folder);
    RawRunSetting setting;
    setting.workingDirectory = folder;
    setting.unset = {"XDG_RUNTIME_DIR"};
    setting.timeoutSeconds = 60;
    setting.unprivileged = true;
    const RenderRun run = RenderProcess::RunRaw({"--output", c.output}, setting);
    ASSERT_TRUE(run.finished) << "the run hung or crashed";
    EXPECT_EQ(1, run.exitCode);
    // One line, "headline: name: reason"; the name as the program shows it, which for a name in
    // no encoding is not its bytes.
    const QList<QByteArray> lines = run.standardError.split('\n');
    ASSERT_EQ(2, lines.size()) << run.standardError.toStdString();
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_TRUE(lines[0].startsWith("texelscope-render: Image saving failed: "))
        << lines[0].toStdString();
    if (QString::fromUtf8(c.output).toUtf8() == c.output) {
        EXPECT_TRUE(lines[0].contains(": " + QByteArray(c.output) + ": "))
            << lines[0].toStdString();
    }
    EXPECT_TRUE(lines[0].endsWith(": " + QByteArray(c.reason))) << lines[0].toStdString();
    EXPECT_TRUE(run.standardOutput.isEmpty());
    EXPECT_EQ(before, StateOf(At(c.output)));
    EXPECT_EQ(linkedBefore, StateOf(linked));
    QList<QByteArray> entriesAfter = EntriesOf(folder);
    std::sort(entriesBefore.begin(), entriesBefore.end());
    std::sort(entriesAfter.begin(), entriesAfter.end());
    EXPECT_EQ(entriesBefore, entriesAfter) << "nothing written beside it";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CliSpecialFileTest,
    ::testing::Values(
        SpecialCase{"Fifo", Special::Fifo, "fifo.png", {}, "not a regular file"},
        SpecialCase{"FifoBmp", Special::Fifo, "fifo.bmp", {}, "not a regular file"},
        SpecialCase{"LinkToFifo", Special::LinkTo, "link.png", "fifo", "not a regular file"},
        SpecialCase{"LinkToDevNull", Special::LinkTo, "null.png", "/dev/null",
                    "not a regular file"},
        SpecialCase{"CharDevice", Special::CharDevice, "device.png", {}, "not a regular file"},
        SpecialCase{"Folder", Special::Folder, "folder.png", {}, "a folder has that name"},
        // Names a QString cannot hold go through the save of their own.
        SpecialCase{"Latin1Fifo", Special::Fifo, "f\xEF\x66o.png", {}, "not a regular file"},
        SpecialCase{"Latin1LinkToDevNull", Special::LinkTo, "n\xFCll.bmp", "/dev/null",
                    "not a regular file"},
        SpecialCase{
            "Latin1CharDevice", Special::CharDevice, "d\xE9vice.bmp", {}, "not a regular file"}),
    [](const ::testing::TestParamInfo<SpecialCase>& param) {
        return std::string(param.param.name);
    });

// A link to a regular file is written through: the file replaced whole, the link kept.
TEST_F(CliFilesTest, ALinkToAFileWritesTheFileAndStays) {
    for (const QByteArray& link : {QByteArray("link.bmp"), QByteArray("l\xEFnk.bmp")}) {
        SCOPED_TRACE(link.toStdString());
        const QByteArray target = "real-" + link;
        ASSERT_TRUE(WriteNative(At(target), "earlier"));
        ASSERT_EQ(0, ::symlink(target.constData(), At(link).constData()));
        const RenderRun run =
            RenderProcess::RunRaw({"--fit", "--output", At(link), At("plain.png")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0, run.exitCode) << run.standardError.toStdString();
        EXPECT_EQ(target, StateOf(At(link)).link) << "still the same link";
        EXPECT_EQ(m_Reference, ReadNative(At(target)));
    }
}

// Through a pipe, as a script takes it: the PNG that --output x.png writes, and nothing else.
TEST_F(CliFilesTest, ADashOutputIsThePngOnStandardOutput) {
    const RenderRun toFile =
        RenderProcess::RunRaw({"--fit", "--output", At("view.png"), At("plain.png")});
    ASSERT_TRUE(toFile.finished);
    ASSERT_EQ(0, toFile.exitCode) << toFile.standardError.toStdString();
    const RenderRun piped =
        RenderProcess::Run({QStringLiteral("--fit"), QStringLiteral("--output"),
                            QStringLiteral("-"), QFile::decodeName(At("plain.png"))});
    ASSERT_TRUE(piped.finished);
    EXPECT_EQ(0, piped.exitCode) << piped.standardError.toStdString();
    EXPECT_TRUE(piped.standardError.isEmpty()) << piped.standardError.toStdString();
    EXPECT_EQ(ReadNative(At("view.png")), piped.standardOutput);
    const QImage decoded = QImage::fromData(piped.standardOutput, "png");
    EXPECT_EQ(QSize(800, 600), decoded.size());
    const QImage reference(QFile::decodeName(At("reference.bmp")));
    EXPECT_EQ(reference.convertToFormat(QImage::Format_RGB32),
              decoded.convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(At("-")))) << "no file named '-'";
}

// A full standard output is said as a failed save, with its reason.
TEST_F(CliFilesTest, ADashOutputThatCannotBeWrittenSaysWhy) {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full here";
    }
    ::close(full);
    const QString shell = QStringLiteral("exec \"$0\" --output - >/dev/full");
    QProcess process;
    process.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), shell, RenderProcess::Executable()});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(1, process.exitCode());
    EXPECT_EQ(QByteArray("texelscope-render: Image saving failed: standard output: disk full\n"),
              process.readAllStandardError());
}

QString CorporaRoot() {
    const QByteArray fromEnvironment = qgetenv("TEXELSCOPE_CORPORA");
    return fromEnvironment.isEmpty() ? QStringLiteral(TEXELSCOPE_CORPORA_DIR)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

// A JPEG that libjpeg takes many seconds over before it fails: the run gives up at the limit,
// says so and fails, without waiting for the decoder.
TEST_F(CliFilesTest, ADecodeBeyondTheTimeoutFailsWithTheReason) {
    const QString slow =
        CorporaRoot() +
        QStringLiteral("/jpeg/seed-corpora/bugs/decompress/github_764/FuzzTimeout.jpg");
    if (!QFileInfo::exists(slow)) {
        GTEST_SKIP() << "the JPEG corpus is not here: " << slow.toStdString();
    }
    const RenderRun run =
        RenderProcess::RunRaw({"--timeout", "0.2", "--output", At("slow.bmp"), Native(slow)});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(1, run.exitCode);
    const QByteArray expected =
        "texelscope-render: decoding " + Native(slow) + " took longer than 0.2 s\n";
    EXPECT_TRUE(run.standardError.endsWith(expected)) << run.standardError.toStdString();
    EXPECT_EQ(0, ModeOf(At("slow.bmp"))) << "nothing written";
    // The same picture with time enough for what is quick to decode.
    const RenderRun quick = RenderProcess::RunRaw(
        {"--timeout=30", "--fit", "--output", At("quick.bmp"), At("plain.png")});
    ASSERT_TRUE(quick.finished);
    EXPECT_EQ(0, quick.exitCode) << quick.standardError.toStdString();
    EXPECT_EQ(m_Reference, ReadNative(At("quick.bmp")));
}

// Without XDG_RUNTIME_DIR Qt would warn and create TMPDIR/runtime-USER; the run has its own
// TMPDIR and HOME, so whatever it leaves there is its doing.
TEST_F(CliFilesTest, ARunWithoutARuntimeDirectorySaysNothingAndLeavesNothing) {
    QTemporaryDir temporary;
    QTemporaryDir home;
    ASSERT_TRUE(temporary.isValid() && home.isValid());
    RawRunSetting setting;
    setting.unset = {"XDG_RUNTIME_DIR"};
    setting.set = {"TMPDIR=" + Native(temporary.path()), "HOME=" + Native(home.path())};
    for (const QList<QByteArray>& arguments :
         {QList<QByteArray>{"--output", At("quiet.png")},
          QList<QByteArray>{"--fit", "--output", At("quiet.bmp"), At("plain.png")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const RenderRun run = RenderProcess::RunRaw(arguments, setting);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0, run.exitCode);
        EXPECT_EQ(QByteArray(), run.standardError);
        const QList<QByteArray> made = EntriesOf(Native(temporary.path()));
        EXPECT_TRUE(made.isEmpty()) << made.join(' ').toStdString();
        for (const QByteArray& entry : EntriesOf(Native(home.path()))) {
            EXPECT_FALSE(entry.startsWith("runtime-")) << entry.toStdString();
        }
    }
    EXPECT_EQ(m_Reference, ReadNative(At("quiet.bmp")));
}

}  // namespace
