#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "HeadlessGL.h"
#include "RenderProcess.h"
#include "WindowReplica.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// How many of two equal-sized files' bytes differ, for a readable failure.
qsizetype DifferingBytes(const QByteArray& a, const QByteArray& b) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count + std::abs(a.size() - b.size());
}

class CliRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Directory = std::make_unique<QTemporaryDir>();
        // An odd width (padded rows), a ramp in each channel, one bright texel and a hard edge.
        QImage picture(97, 61, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int edge = x > 60 ? 200 : 20;
                picture.setPixel(x, y, qRgb(x * 255 / 96, y * 255 / 60, edge));
            }
        }
        picture.setPixel(30, 40, qRgb(255, 255, 255));
        picture.save(Path("fixture.png"));
    }

    static void TearDownTestSuite() { s_Directory.reset(); }

    static QString Path(const char* name) {
        return s_Directory->filePath(QString::fromLatin1(name));
    }

    void SetUp() override { ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure(); }

    static RenderRun Render(QStringList arguments) { return RenderProcess::Run(arguments); }

    static std::unique_ptr<QTemporaryDir> s_Directory;
};

std::unique_ptr<QTemporaryDir> CliRenderTest::s_Directory;

struct SameStateCase {
    const char* name;
    const char* method;
    unsigned button;
    const char* region;  // null: the start-up region
    bool onFixture;      // the fixture instead of the built-in picture
};

class SameAsWindowTest : public CliRenderTest,
                         public ::testing::WithParamInterface<SameStateCase> {};

// At the default size the file is what "Save Image" writes for the same state, to the byte.
TEST_P(SameAsWindowTest, DefaultOutputEqualsTheWindowsSavedImage) {
    const SameStateCase& state = GetParam();
    QStringList arguments = {QStringLiteral("--method"), QString::fromLatin1(state.method),
                             QStringLiteral("--output"), Path("cli.bmp")};
    if (state.region != nullptr) {
        arguments << QStringLiteral("--region") << QString::fromLatin1(state.region);
    }
    if (state.onFixture) {
        arguments << Path("fixture.png");
    }
    const RenderRun run = Render(arguments);
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();

    WindowReplica window(HeadlessGL::Setup());
    ASSERT_TRUE(window.Start());
    if (state.onFixture) {
        ASSERT_TRUE(window.LoadPicture(Path("fixture.png")));
    }
    window.ClickMethod(state.button);
    if (state.region != nullptr) {
        const QStringList parts = QString::fromLatin1(state.region).split(QLatin1Char(','));
        window.SetRegion(parts[0].toDouble(), parts[1].toDouble(),
                         static_cast<float>(parts[2].toDouble()));
    }
    ASSERT_TRUE(window.SaveImage(Path("window.bmp")));

    const QByteArray cli = ReadAll(Path("cli.bmp"));
    const QByteArray saved = ReadAll(Path("window.bmp"));
    ASSERT_EQ(1440054, saved.size());
    EXPECT_EQ(0, DifferingBytes(cli, saved)) << "differing bytes of " << saved.size();
}

INSTANTIATE_TEST_SUITE_P(
    States, SameAsWindowTest,
    ::testing::Values(
        SameStateCase{"Nearest", "nearest", 1001, nullptr, false},
        SameStateCase{"Linear", "linear", 1002, nullptr, false},
        SameStateCase{"BiLinear", "bilinear", 1003, nullptr, false},
        SameStateCase{"Triangular", "triangular", 1004, nullptr, false},
        SameStateCase{"Bell", "bell", 1006, nullptr, false},
        SameStateCase{"BSpline", "bspline", 1005, nullptr, false},
        SameStateCase{"CatmullRom", "catmull-rom", 1007, nullptr, false},
        SameStateCase{"AllInOne", "all", 1008, nullptr, false},
        SameStateCase{"CatmullRomRegionOnPicture", "catmull-rom", 1007, "0.1,0.2,0.3", true},
        SameStateCase{"AllInOneRegionOnPicture", "all", 1008, "0.6,0.05,0.4", true},
        SameStateCase{"NearestSmallestRegion", "nearest", 1001, "0.5,0.5,0.005", false},
        SameStateCase{"LinearWholePicture", "linear", 1002, "0,0,1", true}),
    [](const ::testing::TestParamInfo<SameStateCase>& param) {
        return std::string(param.param.name);
    });

// One line a failure, under the program's name: the headline the content shows, the file and the
// reason; the decoders' own words inside it, never on lines of their own; names escaped.
TEST_F(CliRenderTest, BadPictureFailsWithOneLineAndWritesNothing) {
    ASSERT_TRUE(WriteAll(Path("bad.bmp"), QByteArray("BM this is not a bitmap at all")));
    const QByteArray png = ReadAll(Path("fixture.png"));
    ASSERT_FALSE(png.isEmpty());
    ASSERT_TRUE(WriteAll(Path("truncated.png"), png.left(40)));
    ASSERT_TRUE(WriteAll(Path("words.jpg"), QByteArray("no picture in here")));
    QDir(s_Directory->path()).mkdir(QStringLiteral("folder.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    ASSERT_TRUE(picture.save(Path("whole.jpg"), "JPEG"));
    QByteArray jpeg = ReadAll(Path("whole.jpg"));
    // The Huffman tables' marker kept, their contents nonsense.
    const qsizetype tables = jpeg.indexOf(QByteArray("\xff\xc4", 2));
    ASSERT_GT(tables, 0);
    for (qsizetype i = tables + 4; i < tables + 40; ++i)
        jpeg[i] = '\xff';
    ASSERT_TRUE(WriteAll(Path("damaged.jpg"), jpeg));
    // A TGA header that passes, its pixels missing.
    ASSERT_TRUE(
        WriteAll(Path("short.tga"), QByteArray("\0\0\2\0\0\0\0\0\0\0\0\0\x40\0\x40\0\x18\0", 18)));
    ASSERT_TRUE(WriteAll(Path("header.tga"), QByteArray("\0\0\x63\0\0\0\0\0\0\0\0\0\x08\0", 14)));
    ASSERT_TRUE(WriteAll(Path("line\nbreak.png"), QByteArray("not a picture")));
    ASSERT_TRUE(WriteAll(Path("red\x1b[31m.png"), QByteArray("not a picture")));
    const struct {
        const char* picture;
        const char* message;
    } cases[] = {
        {"bad.bmp", "BMP Loading failed: bad.bmp: the BMP data is damaged"},
        {"truncated.png",
         "PNG Loading failed: truncated.png: the PNG data is cut short: the file ends before the "
         "picture (libpng error: read error)"},
        {"damaged.jpg", "JPEG Loading failed: damaged.jpg: the JPEG data is damaged ("},
        {"short.tga", "TGA Loading failed: short.tga: the TGA data is cut short"},
        {"header.tga",
         "Picture loading failed: header.tga: not a picture format we read (BMP, JPEG, PNG, TGA)"},
        {"words.jpg",
         "Picture loading failed: words.jpg: not a picture format we read (BMP, JPEG, PNG, TGA)"},
        {"missing.png", "Picture loading failed: missing.png: file not found"},
        {"folder.png", "Picture loading failed: folder.png: a folder, not a picture file"},
        {"line\nbreak.png", "Picture loading failed: line\\nbreak.png: not a picture format"},
        {"red\x1b[31m.png", "Picture loading failed: red\\x1b[31m.png: not a picture format"},
    };
    for (const auto& c : cases) {
        const QString output = Path("never.bmp");
        const RenderRun run = Render({Path(c.picture), QStringLiteral("--output"), output});
        ASSERT_TRUE(run.finished) << c.picture;
        EXPECT_EQ(1, run.exitCode) << c.picture;
        const QByteArray said = run.standardError;
        EXPECT_TRUE(said.startsWith(QByteArray("texelscope-render: ") + c.message))
            << c.picture << ": " << said.toStdString();
        EXPECT_EQ(1, said.count('\n')) << said.toStdString();
        EXPECT_TRUE(said.endsWith('\n')) << said.toStdString();
        EXPECT_FALSE(said.contains('\x1b')) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output)) << c.picture;
    }
}

// Files the libraries warn of but read: the picture is drawn and nothing is said.
TEST_F(CliRenderTest, WarningsOfPicturesThatLoadAreNotPrinted) {
    QByteArray png = ReadAll(Path("fixture.png"));
    ASSERT_FALSE(png.isEmpty());
    // A text chunk with a wrong checksum before the end chunk: libpng warns and skips it.
    const qsizetype end = png.lastIndexOf(QByteArray("IEND")) - 4;
    ASSERT_GT(end, 0);
    // Its length (10: "Comment", the zero, "hi"), type, data, and a checksum that is not theirs.
    const QByteArray chunk = QByteArray("\0\0\0\x0a", 4) + QByteArray("tEXt") +
                             QByteArray("Comment\0hi", 10) + QByteArray("\x12\x34\x56\x78", 4);
    ASSERT_EQ(22, chunk.size());
    png.insert(end, chunk);
    ASSERT_TRUE(WriteAll(Path("badcrc.png"), png));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(qRgb(20, 140, 40));
    ASSERT_TRUE(picture.save(Path("plain.jpg"), "JPEG"));
    ASSERT_TRUE(WriteAll(Path("trailing.jpg"), ReadAll(Path("plain.jpg")) + "bytes after the end"));
    for (const char* name : {"badcrc.png", "trailing.jpg"}) {
        const RenderRun run = Render({QStringLiteral("--output"), Path("drawn.bmp"), Path(name)});
        ASSERT_TRUE(run.finished) << name;
        EXPECT_EQ(0, run.exitCode) << name << ": " << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.isEmpty()) << name << ": " << run.standardError.toStdString();
        EXPECT_TRUE(QFileInfo::exists(Path("drawn.bmp"))) << name;
        QFile::remove(Path("drawn.bmp"));
    }
}

// A JPEG cut short is drawn with what it holds; the warning goes to standard error, exit 0.
TEST_F(CliRenderTest, CutJpegIsDrawnWithAWarning) {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    ASSERT_TRUE(picture.save(Path("whole.jpg"), "JPEG"));
    const QByteArray whole = ReadAll(Path("whole.jpg"));
    ASSERT_TRUE(WriteAll(Path("cut.jpg"), whole.left(whole.size() - 2)));
    const RenderRun cut = Render({QStringLiteral("--output"), Path("cut.bmp"), Path("cut.jpg")});
    ASSERT_TRUE(cut.finished);
    EXPECT_EQ(0, cut.exitCode) << cut.standardError.toStdString();
    EXPECT_TRUE(cut.standardError.contains(
        "texelscope-render: Picture loaded in part: cut.jpg: the JPEG data is cut short, before "
        "its end marker: what is missing is filled in\n"))
        << cut.standardError.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("cut.bmp")));

    const RenderRun clean =
        Render({QStringLiteral("--output"), Path("whole.bmp"), Path("whole.jpg")});
    ASSERT_TRUE(clean.finished);
    EXPECT_EQ(0, clean.exitCode);
    EXPECT_FALSE(clean.standardError.contains("texelscope-render:"))
        << clean.standardError.toStdString();
    // Only the end marker was missing: the same picture is drawn.
    EXPECT_EQ(ReadAll(Path("whole.bmp")), ReadAll(Path("cut.bmp")));
}

TEST_F(CliRenderTest, FailedLoadLeavesAnExistingOutputAlone) {
    ASSERT_TRUE(WriteAll(Path("bad.png"), QByteArray(300, '\x7f')));
    ASSERT_TRUE(WriteAll(Path("kept.png"), QByteArray("earlier result")));
    const RenderRun run = Render({QStringLiteral("--output"), Path("kept.png"), Path("bad.png")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(QByteArray("earlier result"), ReadAll(Path("kept.png")));
}

// The band decoders meet the driver's limit only once the context exists; the message is the one a
// refusal from the header gives. Past the driver's largest texture a picture is held in tiles;
// past the largest side tiles may have it is refused.
TEST_F(CliRenderTest, APictureWiderThanAnyTextureIsRefusedWithItsSize) {
    QImage wide(70000, 2, QImage::Format_RGB32);
    wide.fill(qRgb(10, 20, 30));
    const QString picture = Path("wide.png");
    ASSERT_TRUE(wide.save(picture, "png"));
    const RenderRun run = Render({QStringLiteral("--output"), Path("wide.bmp"), picture});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_TRUE(run.standardError.contains("texelscope-render: Texture loading failed: wide.png: "))
        << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(
        "picture 70000 x 2 is larger than the 65536 a side this program holds"))
        << run.standardError.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("wide.bmp")));
}

// A picture wider than the driver's largest texture (16384 here) is drawn from its tiles: each
// texel column has its own colour, and the nearest view across the join of the first two tiles
// shows every column in turn, none missing, none from the wrong place.
TEST_F(CliRenderTest, APicturePastTheDriversLargestTextureRenders) {
    constexpr int kWidth = 17000;
    constexpr int kHeight = 40;
    QImage wide(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            wide.setPixel(x, y, qRgb(x & 255, x >> 8, 77));
        }
    }
    const QString picture = Path("past-the-limit.png");
    ASSERT_TRUE(wide.save(picture, "png"));
    // 80 texels about the join at 16372 in a 160 x 120 view: two pixels a texel.
    const double x = (16372.0 - 40.0 + 1.0 / 8) / kWidth;
    const QString region =
        QStringLiteral("%1,0.1,%2").arg(x, 0, 'g', 17).arg(80.0 / kWidth, 0, 'g', 17);
    const RenderRun run =
        Render({QStringLiteral("--method"), QStringLiteral("nearest"), QStringLiteral("--size"),
                QStringLiteral("160x120"), QStringLiteral("--region"), region,
                QStringLiteral("--output"), Path("past-the-limit-view.png"), picture});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    const QImage view(Path("past-the-limit-view.png"));
    ASSERT_EQ(QSize(160, 120), view.size());
    // Inside the view's blue frame line.
    for (int px = 1; px < 159; ++px) {
        const QRgb pixel = view.pixel(px, 60);
        const int column = qRed(pixel) + 256 * qGreen(pixel);
        EXPECT_EQ(77, qBlue(pixel)) << px;
        EXPECT_EQ(16332 + px / 2, column) << "view pixel " << px;
    }
}

TEST_F(CliRenderTest, UnwritableOutputFailsWithTheSavingMessage) {
    QDir(s_Directory->path()).mkdir(QStringLiteral("taken.bmp"));
    const QString targets[] = {Path("no-such-folder/out.bmp"), Path("no-such-folder/out.png"),
                               Path("taken.bmp")};
    const char* messages[] = {"out.bmp: the folder does not exist\n",
                              "out.png: the folder does not exist\n",
                              "taken.bmp: a folder has that name\n"};
    for (int i = 0; i < 3; ++i) {
        const QString& target = targets[i];
        const RenderRun run = Render({QStringLiteral("--output"), target});
        ASSERT_TRUE(run.finished) << target.toStdString();
        EXPECT_EQ(1, run.exitCode) << target.toStdString();
        EXPECT_TRUE(run.standardError.contains(
            QByteArray("texelscope-render: Image saving failed: ") + messages[i]))
            << run.standardError.toStdString();
    }
    EXPECT_TRUE(QFileInfo(Path("taken.bmp")).isDir());
}

// On a file system too small for the view: "disk full", and the earlier file is still there.
TEST_F(CliRenderTest, FullDiskSaysDiskFullAndKeepsTheEarlierFile) {
    const QString mountPoint = Path("small");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    // A mount namespace of its own, so the small file system is seen by this run alone.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$0\" || exit 77\n"
        "printf earlier > \"$0/view.bmp\" || exit 77\n"
        "\"$1\" --output \"$0/view.bmp\"\n"
        "status=$?\n"
        "printf '%s|' \"$(cat \"$0/view.bmp\")\" $(ls -A \"$0\")\n"
        "exit $status\n");
    QProcess process;
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("-r"), QStringLiteral("-m"), QStringLiteral("sh"),
                   QStringLiteral("-c"), script, mountPoint, RenderProcess::Executable()});
    if (!process.waitForStarted(10000)) {
        GTEST_SKIP() << "no unshare here";
    }
    ASSERT_TRUE(process.waitForFinished(120000));
    const QByteArray standardError = process.readAllStandardError();
    if (process.exitCode() == 77 || standardError.startsWith("unshare:")) {
        GTEST_SKIP() << "no mount namespace here: " << standardError.toStdString();
    }
    EXPECT_EQ(1, process.exitCode()) << standardError.toStdString();
    EXPECT_TRUE(
        standardError.contains("texelscope-render: Image saving failed: view.bmp: disk full\n"))
        << standardError.toStdString();
    EXPECT_EQ(QByteArray("earlier|view.bmp|"), process.readAllStandardOutput())
        << "the earlier file, alone, unchanged";
}

TEST_F(CliRenderTest, PngAndBmpHoldTheSamePixels) {
    // 333 pixels make rows that need padding in the BMP.
    for (const char* size : {"800x600", "333x250"}) {
        const QString sizeText = QString::fromLatin1(size);
        for (const char* suffix : {"bmp", "png"}) {
            const RenderRun run =
                Render({QStringLiteral("--method=all"), QStringLiteral("--size"), sizeText,
                        QStringLiteral("--output"), Path("same.") + QString::fromLatin1(suffix)});
            ASSERT_TRUE(run.finished);
            ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        }
        const QImage bmp = QImage(Path("same.bmp")).convertToFormat(QImage::Format_RGB888);
        const QImage png = QImage(Path("same.png")).convertToFormat(QImage::Format_RGB888);
        ASSERT_FALSE(bmp.isNull()) << size;
        EXPECT_EQ(sizeText, QStringLiteral("%1x%2").arg(bmp.width()).arg(bmp.height()));
        EXPECT_EQ(bmp.size(), png.size());
        EXPECT_TRUE(bmp == png) << size;
        // The frame is not blank: the start picture has dark and light parts everywhere.
        EXPECT_NE(bmp.pixel(100, 100), bmp.pixel(bmp.width() / 2, bmp.height() / 2)) << size;
    }
}

// Pure blue pixels along one row: where the tiles' borders run.
std::set<int> BlueColumns(const QImage& image, int y) {
    std::set<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == qRgb(0, 0, 255)) {
            columns.insert(x);
        }
    }
    return columns;
}

TEST_F(CliRenderTest, LargerSizeScalesTheTiles) {
    for (const char* name : {"small.png", "large.png"}) {
        const bool large = name[0] == 'l';
        const RenderRun run =
            Render({QStringLiteral("--method"), QStringLiteral("all"), QStringLiteral("--size"),
                    large ? QStringLiteral("1600x1200") : QStringLiteral("800x600"),
                    QStringLiteral("--output"), Path(name)});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    }
    const QImage small(Path("small.png"));
    const QImage large(Path("large.png"));
    ASSERT_EQ(QSize(800, 600), small.size());
    ASSERT_EQ(QSize(1600, 1200), large.size());
    // Through the bottom row of tiles (image rows count from the top).
    const std::set<int> smallBorders = BlueColumns(small, 500);
    const std::set<int> largeBorders = BlueColumns(large, 1000);
    ASSERT_GE(smallBorders.size(), 4u);
    ASSERT_EQ(smallBorders.size(), largeBorders.size());
    auto largeIt = largeBorders.begin();
    for (int column : smallBorders) {
        EXPECT_NEAR(2 * column, *largeIt, 1) << "border at " << column << " did not scale";
        ++largeIt;
    }
    // A border line stays one pixel wide; the tiles between them double.
    EXPECT_NE(large.pixel(2 * *smallBorders.begin() + 1, 1000), qRgb(0, 0, 255));
}

TEST_F(CliRenderTest, BenchPrintsTheFrameAloneAndWithItsReadBack) {
    const RenderRun timed = Render(
        {QStringLiteral("--bench"), QStringLiteral("5"), QStringLiteral("--method=bspline")});
    ASSERT_TRUE(timed.finished);
    ASSERT_EQ(0, timed.exitCode) << timed.standardError.toStdString();
    static const QRegularExpression kLines(QStringLiteral(
        "^frame min (\\d+\\.\\d\\d) median (\\d+\\.\\d\\d) max (\\d+\\.\\d\\d) ms\\n"
        "frame\\+readback min (\\d+\\.\\d\\d) median (\\d+\\.\\d\\d) max (\\d+\\.\\d\\d) ms\\n$"));
    const QRegularExpressionMatch match = kLines.match(QString::fromLatin1(timed.standardOutput));
    ASSERT_TRUE(match.hasMatch()) << timed.standardOutput.toStdString();
    for (int line : {0, 1}) {
        const double minimum = match.captured(3 * line + 1).toDouble();
        const double median = match.captured(3 * line + 2).toDouble();
        const double maximum = match.captured(3 * line + 3).toDouble();
        EXPECT_GT(minimum, 0.0) << line;
        EXPECT_LE(minimum, median) << line;
        EXPECT_LE(median, maximum) << line;
    }
}

TEST_F(CliRenderTest, BenchWithOutputAlsoWritesTheSameFile) {
    const RenderRun timed = Render({QStringLiteral("--bench=2"), QStringLiteral("--method=bell"),
                                    QStringLiteral("--output"), Path("timed.bmp")});
    const RenderRun plain =
        Render({QStringLiteral("--method=bell"), QStringLiteral("--output"), Path("plain.bmp")});
    ASSERT_TRUE(timed.finished && plain.finished);
    ASSERT_EQ(0, timed.exitCode) << timed.standardError.toStdString();
    ASSERT_EQ(0, plain.exitCode) << plain.standardError.toStdString();
    EXPECT_EQ(2, timed.standardOutput.count('\n'));
    EXPECT_TRUE(plain.standardOutput.isEmpty());
    const QByteArray plainBytes = ReadAll(Path("plain.bmp"));
    EXPECT_EQ(1440054, plainBytes.size());
    EXPECT_TRUE(ReadAll(Path("timed.bmp")) == plainBytes);
}

// A white disc on black, centred, its diameter 80 % of the picture's shorter side.
QString WriteDiscPicture(const QString& path, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double radius = 0.4 * std::min(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            picture.setPixel(
                x, y, dx * dx + dy * dy <= radius * radius ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    picture.save(path);
    return path;
}

// The extent of the bright pixels of an image, inside its one-pixel border.
QRect BrightExtent(const QImage& image) {
    QRect extent;
    for (int y = 1; y < image.height() - 1; ++y) {
        for (int x = 1; x < image.width() - 1; ++x) {
            if (qGray(image.pixel(x, y)) > 128) {
                extent |= QRect(x, y, 1, 1);
            }
        }
    }
    return extent;
}

// Texels are square whatever the picture's shape and the view's: a disc stays round, and the
// whole picture is in view, centred, with grey around it.
TEST_F(CliRenderTest, FitShowsTheWholePictureCentredWithSquareTexels) {
    struct Case {
        const char* name;
        int width, height;
        const char* size;
    };
    for (const Case c :
         {Case{"panorama.png", 400, 100, "800x600"}, Case{"photo.png", 600, 400, "800x600"},
          Case{"strip.png", 100, 300, "800x600"}, Case{"wide.png", 1600, 900, "1000x400"}}) {
        WriteDiscPicture(Path(c.name), c.width, c.height);
        const RenderRun run = Render({QStringLiteral("--fit"), QStringLiteral("--method=nearest"),
                                      QStringLiteral("--size"), QString::fromLatin1(c.size),
                                      QStringLiteral("--output"), Path("fit.png"), Path(c.name)});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        const QImage frame(Path("fit.png"));
        ASSERT_FALSE(frame.isNull());
        const QRect disc = BrightExtent(frame);
        ASSERT_FALSE(disc.isEmpty()) << c.name;
        EXPECT_NEAR(1.0, double(disc.width()) / disc.height(), 0.03)
            << c.name << ": disc " << disc.width() << " x " << disc.height();
        // The disc sits in the middle of the view.
        EXPECT_NEAR(frame.width() / 2.0, disc.center().x() + 0.5, 1.5) << c.name;
        EXPECT_NEAR(frame.height() / 2.0, disc.center().y() + 0.5, 1.5) << c.name;
        // The picture's longer side relative to the view fills it: the disc's diameter is 80 %
        // of the picture's shorter side on screen.
        const double scale =
            std::min(double(frame.width()) / c.width, double(frame.height()) / c.height);
        EXPECT_NEAR(0.8 * std::min(c.width, c.height) * scale, disc.height(), 2.0) << c.name;
        // Past the picture, grey.
        const bool letterboxed =
            double(c.width) / c.height > double(frame.width()) / frame.height();
        const QPoint outside =
            letterboxed ? QPoint(frame.width() / 2, 2) : QPoint(2, frame.height() / 2);
        EXPECT_EQ(qRgb(64, 64, 64), frame.pixel(outside)) << c.name;
    }
}

// Whether a region suits the picture is known once it is loaded; one that does not is still a
// usage error: exit 2, one line saying why, and the hint.
TEST_F(CliRenderTest, RegionThatDoesNotSuitThePictureIsAUsageError) {
    struct Case {
        const char* region;
        const char* reasonPart;  // null: accepted
    };
    for (const Case c :
         {Case{"1.2,0.2,0.2", "does not overlap"}, Case{"-0.5,0.2,0.4", "does not overlap"},
          Case{"0.4,0.4,0.004", "smallest region"}, Case{"0,0,1.5", "the fit"},
          Case{"0.9,0.9,0.2", nullptr}, Case{"0,0,1", nullptr}}) {
        const RenderRun run = Render({QStringLiteral("--region"), QString::fromLatin1(c.region),
                                      QStringLiteral("--output"), Path("region.bmp")});
        ASSERT_TRUE(run.finished) << c.region;
        if (c.reasonPart == nullptr) {
            EXPECT_EQ(0, run.exitCode) << c.region << ": " << run.standardError.toStdString();
            continue;
        }
        EXPECT_EQ(2, run.exitCode) << c.region;
        const QList<QByteArray> lines = run.standardError.trimmed().split('\n');
        ASSERT_EQ(2, lines.size()) << run.standardError.toStdString();
        EXPECT_TRUE(lines[0].startsWith("texelscope-render: --region")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(c.reasonPart)) << lines[0].toStdString();
        EXPECT_EQ(QByteArray("Try 'texelscope-render --help'."), lines[1]);
    }
}

}  // namespace
