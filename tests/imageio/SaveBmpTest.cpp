/*
 * Saves generated pictures with CImageIO::SaveBmpFile into a temporary folder and examines the
 * bytes that reach the disk. Successful saves are checked against the expected header, row padding
 * and pixels, and read back both by the project's loader and by QImage. Refused and failed saves
 * are checked for what they leave behind: no new file, and an existing one unchanged. To make a
 * write fail midway, FileSizeLimit lowers the process's file size limit for the length of a block.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "BmpLayout.h"
#include "CImageIO.h"
#include "ImageTestSupport.h"

namespace {

using namespace ImageTestSupport;

// The test framework builds a new fixture for each test, so tests share no files, and the folder
// is deleted when the fixture goes.
class SaveBmp : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return m_Folder.filePath(name); }

    QTemporaryDir m_Folder;
    CImageIO m_ImageIO;
};

TEST_F(SaveBmp, MainViewFileHasTheHeaderAndThePixelsUnchanged) {
    const ImageBuffer view = MakePattern(800, 600, 1);
    const QString path = PathOf("view.bmp");
    ASSERT_TRUE(m_ImageIO.SaveBmpFile(path, 800, 600, view.pixels.get()));

    const QByteArray bytes = ReadFileBytes(path);
    // A row of 800 pixels takes 2400 bytes, already a multiple of four, so the file is 2400 * 600
    // + 54 bytes.
    ASSERT_EQ(bytes.size(), 1440054);
    const auto header = BmpLayout::BuildBmpHeader24(800, 600);
    EXPECT_EQ(std::memcmp(bytes.constData(), header.data(), 54), 0);
    // One comparison over the whole block also fixes the row order: the rows lie in the file as
    // they lie in the buffer, without a flip.
    EXPECT_EQ(std::memcmp(bytes.constData() + 54, view.pixels.get(), 1440000), 0);
}

struct RoundTripCase {
    std::int32_t width;
    std::int32_t height;
};

TEST_F(SaveBmp, RoundTripKeepsEveryPixelAndZeroesTheFill) {
    // The narrow widths cover the possible amounts of padding: 1, 2, 3 and 5 pixels need 1, 2, 3
    // and 1 fill bytes, and 800 needs none. The width alone names the file below, so it must
    // differ from case to case.
    const RoundTripCase cases[] = {{1, 3}, {2, 2}, {3, 5}, {5, 4}, {800, 600}};
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const ImageBuffer original = MakePattern(c.width, c.height, c.width);
        const QString path = PathOf(QStringLiteral("round%1.bmp").arg(c.width));
        ASSERT_TRUE(m_ImageIO.SaveBmpFile(path, c.width, c.height, original.pixels.get()));

        const QByteArray bytes = ReadFileBytes(path);
        const std::int64_t rowSize = RowSize(c.width);
        ASSERT_EQ(bytes.size(), 54 + rowSize * c.height);
        // For a width of 1 the colour ends at byte 3 of a 4-byte row, so byte 57 of the file is
        // the first one checked.
        for (std::int32_t row = 0; row < c.height; ++row)
            for (std::int64_t fill = c.width * 3; fill < rowSize; ++fill)
                ASSERT_EQ(bytes.at(54 + row * rowSize + fill), '\0') << "row " << row;

        bool ok = false;
        const ImageBuffer loaded = LoadFile(path, ok);
        ASSERT_TRUE(ok);
        ASSERT_NE(loaded.pixels, nullptr);
        ASSERT_EQ(loaded.width, c.width);
        ASSERT_EQ(loaded.height, c.height);
        // Compares the colour bytes and skips the fill, whose value in the two buffers does not
        // matter here.
        for (std::int32_t row = 0; row < c.height; ++row)
            ASSERT_EQ(std::memcmp(loaded.pixels.get() + row * rowSize,
                                  original.pixels.get() + row * rowSize,
                                  static_cast<std::size_t>(c.width) * 3),
                      0)
                << "row " << row;
        // An independent reader sees the same picture the right way up.
        EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_BGR888), ToQImage(original));
    }
}

// The last two calls pass valid pixels, so the size alone must cause the refusal. A negative
// height is refused too, although the BMP format itself uses one for rows stored from the top.
TEST_F(SaveBmp, RefusesMissingPixelsAndBadSizesWithoutWriting) {
    const ImageBuffer pixels = MakePattern(4, 4, 3);
    const QString path = PathOf("refused.bmp");
    EXPECT_FALSE(m_ImageIO.SaveBmpFile(path, 4, 4, nullptr));
    EXPECT_FALSE(m_ImageIO.SaveBmpFile(path, 0, 4, pixels.pixels.get()));
    EXPECT_FALSE(m_ImageIO.SaveBmpFile(path, 4, -4, pixels.pixels.get()));
    EXPECT_FALSE(QFile::exists(path));
}

// A regular file stands where the path needs a folder, so the target cannot be created, whatever
// rights the user has.
TEST_F(SaveBmp, TargetUnderARegularFileFails) {
    const QString notAFolder = PathOf("plain.txt");
    ASSERT_TRUE(WriteFileBytes(notAFolder, "text"));
    const ImageBuffer pixels = MakePattern(4, 4, 3);
    EXPECT_FALSE(m_ImageIO.SaveBmpFile(notAFolder + "/view.bmp", 4, 4, pixels.pixels.get()));
    EXPECT_EQ(ReadFileBytes(notAFolder), QByteArray("text"));
}

// Lets writes beyond `bytes` fail with EFBIG for as long as it lives, which stops a save half
// way even for a user that permissions would not stop.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process, so it has to be ignored before the limit drops; the
    // write then returns an error instead. Just the soft limit is lowered: the hard one stays as
    // it was, so even an ordinary user can raise the soft one again.
    explicit FileSizeLimit(rlim_t bytes) {
        m_PreviousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Previous);
        rlimit limit = m_Previous;
        limit.rlim_cur = bytes;
        m_Active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes the steps in reverse order, so the signal stays ignored until the old limit is back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_Previous);
        signal(SIGXFSZ, m_PreviousHandler);
    }
    bool IsActive() const { return m_Active; }

private:
    rlimit m_Previous{};
    sighandler_t m_PreviousHandler = SIG_DFL;
    bool m_Active = false;
};

TEST_F(SaveBmp, FailedWriteLeavesTheExistingFileIntact) {
    const QString path = PathOf("existing.bmp");
    const ImageBuffer old = MakePattern(16, 16, 5);
    ASSERT_TRUE(m_ImageIO.SaveBmpFile(path, 16, 16, old.pixels.get()));
    const QByteArray before = ReadFileBytes(path);

    const ImageBuffer view = MakePattern(800, 600, 6);
    {
        // 64 KiB lies far below the 1440054 bytes of the new picture. The limit holds for the
        // whole process, so the block ends before the later checks and the second save.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.IsActive());
        EXPECT_FALSE(m_ImageIO.SaveBmpFile(path, 800, 600, view.pixels.get()));
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    // The half-written temporary file is gone too.
    EXPECT_EQ(QDir(m_Folder.path()).entryList(QDir::Files), QStringList{"existing.bmp"});

    // Without the limit the same save replaces the file.
    ASSERT_TRUE(m_ImageIO.SaveBmpFile(path, 800, 600, view.pixels.get()));
    EXPECT_EQ(ReadFileBytes(path).size(), 1440054);
}

}  // namespace
