#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTextStream>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "CImageIO.h"
#include "CImageLoadJob.h"

namespace {

QString CorporaRoot() {
    const QByteArray fromEnvironment = qgetenv("TEXELSCOPE_CORPORA");
    return fromEnvironment.isEmpty() ? QStringLiteral(TEXELSCOPE_CORPORA_DIR)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

struct CorpusFile {
    QString folder;       // png, bmp, tga, jpeg
    QString path;         // relative to the folder
    QString expectation;  // good, bad, questionable
    QString qtObserved;   // OK or ERROR, what plain QImageReader did
    QString qtSize;       // "WxH" as QImageReader reported it
};

std::vector<CorpusFile> ReadObservations(const QString& root, const QString& folder) {
    std::vector<CorpusFile> files;
    QFile table(root + "/" + folder + "/OBSERVED-qt6.4.2.tsv");
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return files;
    QTextStream stream(&table);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList columns = line.split('\t');
        if (columns.size() < 5)
            continue;
        files.push_back({folder, columns[0], columns[1], columns[2], columns[4]});
    }
    return files;
}

// Good files that we refuse on purpose, each with its reason. Everything else that its suite
// calls good must decode.
// Good files that are cut short all the same: they load, with the warning.
const QSet<QString>& KnownCutShort() {
    static const QSet<QString> cut = {QStringLiteral("jpeg/gdk-pixbuf/premature-end.jpg")};
    return cut;
}

const QHash<QString, const char*>& KnownRefusals() {
    static const QHash<QString, const char*> refusals = {
        {"jpeg/libjpeg-turbo/monkey12.jpg", "12-bit samples; the 8-bit decoder cannot read them"},
        {"jpeg/seed-corpora/bugs/decompress/12bit/"
         "random12_100x91_islow_4x1,2x2,1x2_Q100,99,98_rst2.jpg",
         "12-bit samples"},
        {"jpeg/seed-corpora/bugs/decompress/12bit/"
         "random12_99x92_ifast_rgb_420_Q90,80,70_smooth50.jpg",
         "12-bit samples"},
        {"jpeg/gdk-pixbuf/issue205.jpg", "64250 x 64250, beyond the largest texture side"},
        {"jpeg/jpegsuite/baseline/32x32x8_dnl.jpg",
         "height given by a DNL marker, which libjpeg does not support"},
        {"jpeg/seed-corpora/bugs/decompress/8bit/8x8_420_tables.jpg",
         "tables-only datastream first; libjpeg stops at its end"},
        {"jpeg/gdk-pixbuf/bug775218.jpg", "uses a quantization table it never defines"},
        {"png/gdk-pixbuf/test-images/reftests/bug696331.png",
         "truncated inside its first IDAT chunk; libpng stops with a read error"},
        {"bmp/gdk-pixbuf/test-images/reftests/mandatory-bitmasks.bmp",
         "56-byte BITMAPV3INFOHEADER, which Qt 6.4's BMP reader does not know"},
    };
    return refusals;
}

constexpr std::int32_t kMaxSide = 16384;
constexpr int kParallelJobs = 8;
constexpr auto kTimeBound = std::chrono::seconds(60);

struct Outcome {
    bool finished = false;
    CImageLoadJob::Result result;
};

TEST(Corpora, EveryFileDecodesOrIsRefusedCleanly) {
    const QString root = CorporaRoot();
    if (!QFileInfo(root + "/README.txt").exists())
        GTEST_SKIP() << "no corpora at " << root.toStdString();

    std::vector<CorpusFile> files;
    for (const char* folder : {"png", "bmp", "tga", "jpeg"}) {
        auto observed = ReadObservations(root, folder);
        EXPECT_FALSE(observed.empty()) << folder;
        files.insert(files.end(), observed.begin(), observed.end());
    }

    ImageLoadLimits limits;
    limits.maxSide = kMaxSide;
    QMap<QString, int> decodedGood;
    QMap<QString, int> totalGood;
    for (std::size_t first = 0; first < files.size(); first += kParallelJobs) {
        const std::size_t end = std::min(files.size(), first + kParallelJobs);
        std::vector<std::unique_ptr<CImageLoadJob>> jobs;
        for (std::size_t i = first; i < end; ++i)
            jobs.push_back(std::make_unique<CImageLoadJob>(
                root + "/" + files[i].folder + "/" + files[i].path, limits));
        const auto deadline = std::chrono::steady_clock::now() + kTimeBound;
        for (std::size_t i = first; i < end; ++i) {
            const CorpusFile& file = files[i];
            const std::string name = (file.folder + "/" + file.path).toStdString();
            CImageLoadJob& job = *jobs[i - first];
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (!job.WaitFor(static_cast<int>(std::max<std::int64_t>(left.count(), 0)))) {
                ADD_FAILURE() << name << " still decoding after " << kTimeBound.count() << " s";
                job.Cancel();
                continue;
            }
            const CImageLoadJob::Result result = job.TakeResult();
            const ImageBuffer& buffer = result.buffer;
            if (result.ok) {
                // The corpora are small; none may run out of memory.
                EXPECT_NE(buffer.pixels, nullptr) << name;
                EXPECT_GT(buffer.width, 0) << name;
                EXPECT_GT(buffer.height, 0) << name;
                EXPECT_LE(buffer.width, kMaxSide) << name;
                EXPECT_LE(buffer.height, kMaxSide) << name;
                if (file.qtObserved == "OK") {
                    // Same size as Qt's own reading, turned by the Exif orientation at most.
                    const QString size =
                        QStringLiteral("%1x%2").arg(buffer.width).arg(buffer.height);
                    const QString turned =
                        QStringLiteral("%1x%2").arg(buffer.height).arg(buffer.width);
                    EXPECT_TRUE(size == file.qtSize || turned == file.qtSize)
                        << name << ": " << size.toStdString() << ", Qt read "
                        << file.qtSize.toStdString();
                }
            } else {
                EXPECT_EQ(buffer.pixels, nullptr) << name;
            }
            if (file.expectation == "good") {
                ++totalGood[file.folder];
                const QString key = file.folder + "/" + file.path;
                if (KnownRefusals().contains(key))
                    EXPECT_FALSE(result.ok) << name << " is listed as refused but now decodes";
                else
                    EXPECT_TRUE(result.ok && buffer.pixels) << name << ": good file refused";
                if (result.ok)
                    ++decodedGood[file.folder];
                // Only the good files known to be cut short are warned of.
                const LoadWarning expected =
                    KnownCutShort().contains(key) ? LoadWarning::Truncated : LoadWarning::None;
                EXPECT_EQ(result.status.warning, expected) << name << ": warning about its end";
            }
        }
    }
    for (auto it = totalGood.cbegin(); it != totalGood.cend(); ++it)
        std::printf("%s: %d of %d good files decoded\n", qPrintable(it.key()),
                    decodedGood.value(it.key()), it.value());
}

// gdk-pixbuf stores one logo in each TGA variant with each of the four origins; whatever the
// origin, the picture must come out the same.
TEST(Corpora, TgaOriginsGiveTheSamePicture) {
    const QString folder = CorporaRoot() + "/tga/gdk-pixbuf/test-images/reftests/tga";
    const QStringList names = QDir(folder).entryList({"*-top-left.tga"}, QDir::Files);
    if (names.isEmpty())
        GTEST_SKIP() << "no TGA reference files in " << folder.toStdString();
    for (const QString& topLeft : names) {
        const QString family = topLeft.left(topLeft.size() - int(strlen("-top-left.tga")));
        ImageBuffer reference;
        CImageIO imageIO;
        ASSERT_TRUE(
            imageIO.LoadPicture(NativePath::FromString(folder + "/" + topLeft), nullptr, reference))
            << topLeft.toStdString();
        for (const char* origin : {"top-right", "bottom-left", "bottom-right"}) {
            const QString name = family + "-" + origin + ".tga";
            ImageBuffer other;
            ASSERT_TRUE(
                imageIO.LoadPicture(NativePath::FromString(folder + "/" + name), nullptr, other))
                << name.toStdString();
            ASSERT_EQ(other.width, reference.width) << name.toStdString();
            ASSERT_EQ(other.height, reference.height) << name.toStdString();
            ASSERT_EQ(other.layout, reference.layout) << name.toStdString();
            EXPECT_EQ(std::memcmp(other.pixels.get(), reference.pixels.get(),
                                  static_cast<std::size_t>(reference.ByteCount())),
                      0)
                << name.toStdString() << " differs from " << topLeft.toStdString();
        }
    }
}

}  // namespace
