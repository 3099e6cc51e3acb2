#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <iostream>
#include <random>
#include <string_view>

#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"

namespace {

struct LiveObjects {
    int textures = 0;
    int programs = 0;
    int shaders = 0;
    int lists = 0;
    bool operator==(const LiveObjects&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LiveObjects& o) {
    return out << o.textures << " textures, " << o.programs << " programs, " << o.shaders
               << " shaders, " << o.lists << " lists";
}

using IsObjectFn = GLboolean (*)(GLuint);

// Counts the objects the context holds among the first few thousand names.
LiveObjects CountLiveObjects(CTexelscopeDlg& dialog) {
    dialog.GLSetup().MakeCurrent();
    auto isProgram = reinterpret_cast<IsObjectFn>(dialog.GLSetup().GetProcAddress("glIsProgram"));
    auto isShader = reinterpret_cast<IsObjectFn>(dialog.GLSetup().GetProcAddress("glIsShader"));
    LiveObjects live;
    for (GLuint name = 1; name < 4096; ++name) {
        live.textures += glIsTexture(name) ? 1 : 0;
        live.lists += glIsList(name) ? 1 : 0;
        live.programs += isProgram && isProgram(name) ? 1 : 0;
        live.shaders += isShader && isShader(name) ? 1 : 0;
    }
    return live;
}

QString CorporaRoot() {
    const QByteArray root = qgetenv("TEXELSCOPE_CORPORA");
    return root.isEmpty() ? QStringLiteral(TEXELSCOPE_CORPORA_DIR) : QString::fromLocal8Bit(root);
}

// Small corpus files, good and bad alike; the slow ones are left to the decoder's own tests.
QStringList CorpusSample(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const bool listing = info.fileName().startsWith(QStringLiteral("MANIFEST")) ||
                             info.fileName().startsWith(QStringLiteral("OBSERVED"));
        if (!listing && info.size() < 64 * 1024 &&
            !info.fileName().contains(QStringLiteral("Timeout"))) {
            files << info.filePath();
        }
    }
    files.sort();
    return files;
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void PutLittleEndian(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// An uncompressed true-colour TGA (type 2), rows from the top when `topDown`; Qt cannot write
// TGA, so the bytes are laid out here.
QByteArray TgaBytes(const QImage& image, bool topDown, int claimedWidth = 0,
                    int claimedHeight = 0) {
    QByteArray tga;
    tga.append(char(0)).append(char(0)).append(char(2));  // no id, no palette, true colour
    tga.append(QByteArray(5, 0));                         // no colour map: its fields are zero
    PutLittleEndian(tga, 0, 2);                           // x origin
    PutLittleEndian(tga, 0, 2);                           // y origin
    PutLittleEndian(tga, static_cast<std::uint32_t>(claimedWidth ? claimedWidth : image.width()),
                    2);
    PutLittleEndian(tga, static_cast<std::uint32_t>(claimedHeight ? claimedHeight : image.height()),
                    2);
    tga.append(char(24)).append(char(topDown ? 0x20 : 0x00));
    for (int row = 0; row < image.height(); ++row) {
        const int y = topDown ? row : image.height() - 1 - row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            tga.append(char(qBlue(pixel))).append(char(qGreen(pixel))).append(char(qRed(pixel)));
        }
    }
    return tga;
}

// A BMP header that promises a picture far beyond any texture, with a few bytes of pixels.
QByteArray HugeBmpHeader(std::int32_t width, std::int32_t height) {
    QByteArray bmp("BM");
    PutLittleEndian(bmp, 54 + 16, 4);
    PutLittleEndian(bmp, 0, 4);
    PutLittleEndian(bmp, 54, 4);
    PutLittleEndian(bmp, 40, 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(width), 4);
    PutLittleEndian(bmp, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bmp, 1, 2);
    PutLittleEndian(bmp, 24, 2);
    bmp.append(QByteArray(24, 0));
    bmp.append(QByteArray(16, char(0x7F)));
    return bmp;
}

// Pictures of many shapes in the four formats the window reads, and broken files of each kind
// (cut short, a signature before noise, a header that promises too much, empty): what the soak
// loads when the corpora are not there. Every one is under 64 KB, like the corpus sample.
QStringList MakeFixtures(const QString& folder) {
    QStringList files;
    std::mt19937 random(4242);
    const QSize shapes[] = {{1, 1},   {2, 3},   {17, 5},  {64, 64},   {150, 100},
                            {1, 700}, {513, 1}, {97, 61}, {160, 120}, {33, 250}};
    int index = 0;
    for (const QSize shape : shapes) {
        QImage image(shape, QImage::Format_RGB32);
        for (int y = 0; y < shape.height(); ++y) {
            for (int x = 0; x < shape.width(); ++x) {
                image.setPixel(
                    x, y,
                    qRgb(x * 255 / shape.width(), int(random() % 256), y * 255 / shape.height()));
            }
        }
        ++index;
        const QString stem =
            folder +
            QStringLiteral("/picture-%1-%2x%3").arg(index).arg(shape.width()).arg(shape.height());
        QStringList good;
        for (const char* format : {"png", "bmp", "jpg"}) {
            const QString path = stem + "." + format;
            if (image.save(path, format == std::string_view("jpg") ? "JPEG" : format)) {
                good << path;
            }
        }
        const QString tga = stem + ".tga";
        if (WriteBytes(tga, TgaBytes(image, index % 2 == 0))) {
            good << tga;
        }
        files << good;
        // Each good file again, cut after a third of its bytes, and its header (up to 64 bytes, at
        // most half the file) before noise.
        for (const QString& path : std::as_const(good)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QByteArray bytes = file.readAll();
            const QFileInfo info(path);
            const QString cut = folder + "/cut-" + info.fileName();
            if (WriteBytes(cut, bytes.left(std::max<qsizetype>(1, bytes.size() / 3)))) {
                files << cut;
            }
            QByteArray noisy = bytes.left(std::min<qsizetype>(bytes.size() / 2, 64));
            for (int i = 0; i < 200; ++i) {
                noisy.append(static_cast<char>(random() % 256));
            }
            const QString noise = folder + "/noise-" + info.fileName();
            if (WriteBytes(noise, noisy)) {
                files << noise;
            }
        }
    }
    const QImage small(4, 4, QImage::Format_RGB32);
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        {"empty.png", QByteArray()},
        {"empty.tga", QByteArray()},
        {"huge.bmp", HugeBmpHeader(100000, 100000)},
        {"wide.bmp", HugeBmpHeader(20000, 2)},
        {"huge.tga", TgaBytes(small, false, 30000, 30000)},
        {"text.jpg", QByteArray("not a picture at all")},
    };
    for (const auto& file : broken) {
        const QString path = folder + "/" + file.name;
        if (WriteBytes(path, file.bytes)) {
            files << path;
        }
    }
    // Taller than any texture here, though the file is small.
    QImage tall(1, 17000, QImage::Format_RGB32);
    tall.fill(qRgb(200, 30, 30));
    if (tall.save(folder + "/tall.png", "PNG")) {
        files << folder + "/tall.png";
    }
    files.sort();
    return files;
}

TEST(SoakTest, ThousandsOfRandomActionsLeaveNothingBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = CorporaRoot();
    QStringList corpus = CorpusSample(root);
    if (corpus.isEmpty()) {
        std::cout << "no corpora at " << root.toStdString() << ", loading made-up files instead"
                  << std::endl;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("fixtures")));
        corpus = MakeFixtures(dir.filePath(QStringLiteral("fixtures")));
    }
    ASSERT_GT(corpus.size(), 100) << "too few files to load from " << root.toStdString();
    // Every notice a failed load or save brings up is answered at once; a picture that loads
    // damaged is shown with a notice of its own.
    QTimer dismisser;
    int notices = 0;
    int damageWarnings = 0;
    QObject::connect(&dismisser, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++notices;
            if (box->text().startsWith(QStringLiteral("Picture loaded in part"))) {
                ++damageWarnings;
            }
            box->button(QMessageBox::Ok)->click();
        }
    });
    dismisser.start(5);

    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    // The picture's texture, not counting the overview's reduced copy, which a picture larger
    // than the overview has and a smaller one has not.
    const auto live = [&dialog] {
        LiveObjects objects = CountLiveObjects(dialog);
        objects.textures -= dialog.Texture().HasOverviewCopy() ? 1 : 0;
        return objects;
    };
    const LiveObjects atStart = live();
    // The glyphs' lists wait for the first text a frame shows; the first view has none.
    EXPECT_EQ(0, atStart.lists);
    EXPECT_EQ(1, atStart.textures);

    std::mt19937 random(20261221);
    const unsigned buttons[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008};
    int loads = 0;
    int loaded = 0;
    int failedSaves = 0;
    // TEXELSCOPE_SOAK_ACTIONS shortens the run where every action costs more (the sanitizer build).
    bool countGiven = false;
    const int actions = qEnvironmentVariableIntValue("TEXELSCOPE_SOAK_ACTIONS", &countGiven);
    const int actionCount = countGiven && actions > 0 ? actions : 3000;
    for (int action = 0; action < actionCount; ++action) {
        switch (random() % 10) {
            case 0:
            case 1:
                dialog.OnInterpolationType(buttons[random() % 8]);
                break;
            case 2:
                WheelOverRenderArea(dialog, {400, 300}, (random() % 2) ? 120 : -120);
                break;
            case 3:
                ((random() % 2) ? dialog.OnBnClickedZoomIn() : dialog.OnBnClickedZoomOut());
                break;
            case 4:
            case 5: {
                const QPoint start(1 + random() % 799, 1 + random() % 599);
                MoveOverRenderArea(dialog, start, Qt::LeftButton);
                for (int step = 0; step < 4; ++step) {
                    MoveOverRenderArea(
                        dialog, start + QPoint(int(random() % 81) - 40, int(random() % 81) - 40),
                        Qt::LeftButton);
                }
                MoveOverRenderArea(dialog, start, Qt::NoButton);
                break;
            }
            case 6:
                if (loads < 200) {
                    ++loads;
                    if (dialog.LoadPicture(corpus[static_cast<int>(random() % corpus.size())])) {
                        ++loaded;
                    }
                }
                break;
            case 7:
                if (random() % 20 == 0) {
                    if (!dialog.SavePicture(dir.filePath(QStringLiteral("soak.bmp")))) {
                        ++failedSaves;
                    }
                }
                break;
            default:
                QCoreApplication::processEvents();
                break;
        }
        if (action % 50 == 0) {
            ASSERT_TRUE(WaitForFrames(dialog)) << "no frame after action " << action;
        }
    }
    // Back to the start-up layout: one linear view, no program of its own.
    dialog.OnInterpolationType(1002);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // The glyphs are built once at most, whatever showed texts since.
    LiveObjects atEnd = live();
    EXPECT_TRUE(atEnd.lists == 0 || atEnd.lists == 512) << atEnd.lists << " lists";
    atEnd.lists = atStart.lists;
    EXPECT_EQ(atStart, atEnd);
    EXPECT_GT(loads, actionCount / 30);
    // Good and bad files alike came up, and every refusal was told.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(notices, 0);
    EXPECT_EQ(0, failedSaves);
    EXPECT_LE(damageWarnings, loaded);
    EXPECT_EQ(loads - loaded + failedSaves, notices - damageWarnings);
    std::cout << loads << " loads (" << loaded << " pictures shown, " << damageWarnings
              << " of them damaged), " << notices << " notices" << std::endl;
}

}  // namespace
