#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <deque>
#include <optional>

#include <sys/resource.h>

#include <csignal>

#include "CGLTexture.h"
#include "CImageIO.h"
#include "CReferenceRenderer.h"
#include "CRenderView.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "ImageBuffer.h"

namespace {

// Answers the modal windows that open one after another, in order, each with its own action.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    void Then(Step step) { m_Steps.push_back(std::move(step)); }
    int Done() const { return m_nDone; }
    const QStringList& Seen() const { return m_Seen; }

    void Start() {
        QObject::connect(&m_Timer, &QTimer::timeout, [this] { Poll(); });
        m_Timer.start(20);
    }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == m_pLast || m_Steps.empty()) {
            return;
        }
        m_pLast = modal;
        auto* box = qobject_cast<QMessageBox*>(modal);
        m_Seen << (box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
        Step step = std::move(m_Steps.front());
        m_Steps.pop_front();
        ++m_nDone;
        step(modal);
    }

    QTimer m_Timer;
    std::deque<Step> m_Steps;
    QWidget* m_pLast = nullptr;
    int m_nDone = 0;
    QStringList m_Seen;
};

ModalScript::Step ChooseFile(const QString& path, QString* proposed = nullptr,
                             QStringList* filters = nullptr, bool nextFilter = false) {
    return [=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(nullptr, dialog) << "expected a file dialog";
        if (nextFilter) {
            // As a user would: the file type list, one down.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(nullptr, types);
            QTest::keyClick(types, Qt::Key_Down);
        }
        if (proposed != nullptr) {
            if (auto* edit = dialog->findChild<QLineEdit*>()) {
                *proposed = edit->text();
            }
        }
        if (filters != nullptr) {
            *filters = dialog->nameFilters();
        }
        // Typed as a user would: the whole path into the name field, then the dialog's own OK.
        // The dialog fills its file list in the background and may pass over an early OK, so
        // it is pressed again until the dialog closes.
        QPointer<QFileDialog> guarded(dialog);
        // Owned by the file dialog, so it goes with it even when no event loop runs afterwards.
        auto* retry = new QTimer(dialog);
        QObject::connect(retry, &QTimer::timeout, [guarded, retry, path] {
            if (guarded.isNull() || !guarded->isVisible()) {
                retry->stop();
                retry->deleteLater();
                return;
            }
            if (auto* name = guarded->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(path);
            }
            QMetaObject::invokeMethod(guarded.data(), "accept", Qt::QueuedConnection);
        });
        retry->start(300);
    };
}

ModalScript::Step Cancel() {
    return [](QWidget* modal) { QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection); };
}

ModalScript::Step Press(QMessageBox::StandardButton which) {
    return [which](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            ADD_FAILURE() << "expected a message box";
            modal->close();
            return;
        }
        QAbstractButton* button = box->button(which);
        if (button == nullptr) {
            ADD_FAILURE() << "no such button on \"" << box->text().toStdString() << "\"";
            box->close();
            return;
        }
        button->click();
    };
}

// A picture with a gradient and a bright cross, as a file of the given name.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool cross = x == width / 2 || y == height / 3;
            image.setPixel(
                x, y, cross ? qRgb(255, 255, 255) : qRgb(x * 255 / width, 40, y * 255 / height));
        }
    }
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

class LoadSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(ShowAndWait(dialog));
    }
    QTemporaryDir dir;
    CTexelscopeDlg dialog;
};

TEST_F(LoadSaveTest, LoadSwitchSaveThroughTheRealDialogs) {
    // An upper-case suffix must be offered as well.
    const QString picture = WritePicture(dir, QStringLiteral("Picture.PNG"), 300, 200);
    QStringList filters;
    ModalScript script;
    script.Then(ChooseFile(picture, nullptr, &filters));
    script.Start();
    ClickControl(dialog, 1009);
    ASSERT_TRUE(WaitUntil([&] { return script.Done() == 1 && dialog.ImageWidth() == 300; }));
    EXPECT_EQ(QStringList{QStringLiteral("Input Image (*.bmp;*.jpg;*.png;*.tga)")}, filters);
    EXPECT_EQ(200, dialog.ImageHeight());

    ClickControl(dialog, 1007);  // Catmull-Rom
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(300, dialog.Layout().Views()[0]->ImageWidth()) << "the shader must get the new size";
    ImageBuffer loaded;
    ASSERT_TRUE(CImageIO().LoadPicture(NativePath::FromString(picture), nullptr, loaded));
    ASSERT_EQ(PixelLayout::Bgr8, loaded.layout);
    const CReferenceRenderer reference(loaded.width, loaded.height, loaded.pixels.get());
    const std::vector<std::uint8_t> expected =
        reference.RenderBgr(6, dialog.CurrentZoomWindow(), 800, 600);
    const std::vector<std::uint8_t> shown = MainView(dialog);
    int far = 0;
    for (int y = 1; y < 599; ++y) {
        for (int x = 3; x < 799 * 3; ++x) {
            far += std::abs(int(shown[y * 2400 + x]) - int(expected[y * 2400 + x])) > 1;
        }
    }
    EXPECT_EQ(0, far) << "the loaded picture is not what the view shows";

    const QString target = dir.filePath(QStringLiteral("saved.bmp"));
    QString proposed;
    QStringList saveFilters;
    ModalScript save;
    save.Then(ChooseFile(target, &proposed, &saveFilters));
    save.Then(Press(QMessageBox::Ok));  // only if saving failed, which the next line reports
    save.Start();
    ClickControl(dialog, 1014);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(target); }))
        << save.Seen().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QStringLiteral("Picture.bmp"), proposed) << "the loaded picture's own name";
    EXPECT_EQ(
        (QStringList{QStringLiteral("BMP Image (*.bmp)"), QStringLiteral("PNG Image (*.png)")}),
        saveFilters);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(1440054, bytes.size());
    EXPECT_EQ(0, std::memcmp(bytes.constData() + 54, MainView(dialog).data(), 1440000))
        << "the file must hold the frame read back";
}

TEST_F(LoadSaveTest, CancelChangesNothingInTheSingleViewAndRebuildsTheTiles) {
    const int builds = dialog.Layout().BuildCount();
    ModalScript script;
    script.Then(Cancel());
    script.Start();
    ClickControl(dialog, 1009);
    ASSERT_TRUE(WaitUntil([&] { return script.Done() == 1; }));
    ASSERT_TRUE(WaitForTicks(dialog, 2));
    EXPECT_EQ(builds, dialog.Layout().BuildCount());
    EXPECT_EQ(1024, dialog.ImageWidth());

    ClickControl(dialog, 1008);
    const int tiles = dialog.Layout().BuildCount();
    ModalScript again;
    again.Then(Cancel());
    again.Start();
    ClickControl(dialog, 1009);
    ASSERT_TRUE(WaitUntil([&] { return again.Done() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return dialog.Layout().BuildCount() == tiles + 1; }));
    EXPECT_EQ(7u, dialog.Layout().Views().size());

    // Cancelling the save dialog writes nothing. The built-in picture keeps the program's name.
    QString proposed;
    ModalScript save;
    save.Then([&proposed](QWidget* modal) {
        if (auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            proposed = edit->text();
        }
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    save.Start();
    ClickControl(dialog, 1014);
    ASSERT_TRUE(WaitUntil([&] { return save.Done() == 1; }));
    EXPECT_EQ(QStringLiteral("Texelscope.bmp"), proposed);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(LoadSaveTest, BadFilesLeaveTheOldPictureOnScreen) {
    ClickControl(dialog, 1004);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const std::vector<std::uint8_t> before = MainView(dialog);
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG\r\n\x1a\n not really a picture");
    broken.close();
    ModalScript script;
    script.Then(ChooseFile(broken.fileName()));
    script.Then(Press(QMessageBox::Ok));
    script.Start();
    ClickControl(dialog, 1009);
    ASSERT_TRUE(WaitUntil([&] { return script.Done() == 2; }));
    EXPECT_EQ(
        QStringLiteral("PNG Loading failed\nbroken.png\nthe PNG data is damaged (libpng error: "
                       "[20]rea: invalid chunk type)"),
        script.Seen().value(1));
    // A file that went away between choosing and loading, a folder, an empty file.
    QFile empty(dir.filePath(QStringLiteral("empty.bmp")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString folderName = QFileInfo(dir.path()).fileName();
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.jpg")),
         QStringLiteral("Picture loading failed\nmissing.jpg\nfile not found")},
        {dir.path(), QStringLiteral("Picture loading failed\n") + folderName +
                         QStringLiteral("\na folder, not a picture file")},
        {empty.fileName(), QStringLiteral("Picture loading failed\nempty.bmp\nthe file is empty")},
        // Control characters in a name are shown escaped, never split the message.
        {dir.filePath(QStringLiteral("gone\nnow\x1b[2J.jpg")),
         QStringLiteral("Picture loading failed\ngone\\nnow\\x1b[2J.jpg\nfile not found")},
    };
    for (const auto& [path, message] : cases) {
        ModalScript notice;
        notice.Then(Press(QMessageBox::Ok));
        notice.Start();
        EXPECT_FALSE(dialog.LoadPicture(path));
        EXPECT_EQ(message, notice.Seen().value(0)) << path.toStdString();
        EXPECT_EQ(1024, dialog.ImageWidth());
        EXPECT_EQ(768, dialog.ImageHeight());
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        EXPECT_EQ(before, MainView(dialog)) << "the old picture must still be drawn";
    }
}

// Files may grow to a few kilobytes only while it lives: writing a whole picture then fails,
// even for the superuser.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_Saved);
        rlimit limit = m_Saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_Saved); }

private:
    rlimit m_Saved{};
};

TEST_F(LoadSaveTest, UnwritableTargetSaysSoAndLeavesTheExistingFile) {
    const QString target = dir.filePath(QStringLiteral("keep.bmp"));
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    const QByteArray original("an earlier picture that must survive");
    existing.write(original);
    existing.close();
    ModalScript script;
    script.Then(ChooseFile(target));
    script.Then(Press(QMessageBox::Yes));  // replace it? yes
    script.Then(Press(QMessageBox::Ok));
    script.Start();
    {
        FileSizeLimit limit(4096);
        ClickControl(dialog, 1014);
        ASSERT_TRUE(WaitUntil([&] { return script.Done() == 3; }))
            << script.Seen().join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(QStringLiteral("Image saving failed\nkeep.bmp\nthe file could not be written: File "
                             "too large"),
              script.Seen().value(2));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(original, existing.readAll());
    EXPECT_EQ(QStringList{QStringLiteral("keep.bmp")}, QDir(dir.path()).entryList(QDir::Files))
        << "no temporary file may be left behind";
}

TEST_F(LoadSaveTest, PictureTooLargeForTheDriverIsRefusedAndTheOldOneKept) {
    // 1 x (maximum + 1): a small file whose picture not even tiles may hold.
    dialog.GLSetup().MakeCurrent();
    const int tooTall = CGLTexture::kLargestPictureSide + 1;
    const QString path = WritePicture(dir, QStringLiteral("tall.png"), 1, tooTall);
    ModalScript script;
    script.Then(Press(QMessageBox::Ok));
    script.Start();
    EXPECT_FALSE(dialog.LoadPicture(path));
    EXPECT_EQ(1, script.Done());
    EXPECT_EQ(QStringLiteral("Texture loading failed\ntall.png\npicture 1 x %1 is larger than "
                             "the %2 a side this program holds")
                  .arg(tooTall)
                  .arg(tooTall - 1),
              script.Seen().value(0));
    EXPECT_EQ(1024, dialog.ImageWidth());
    EXPECT_NE(0u, dialog.Texture().Name());
}

// A JPEG cut short is shown with what it holds, and the notice says what is wrong with it.
TEST_F(LoadSaveTest, CutJpegIsShownWithAWarning) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(30, 160, 220));
    const QString whole = dir.filePath(QStringLiteral("whole.jpg"));
    ASSERT_TRUE(image.save(whole, "JPEG"));
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString cut = dir.filePath(QStringLiteral("cut.jpg"));
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(bytes.left(bytes.size() * 2 / 3));
    cutFile.close();

    int widthDuringNotice = 0;
    ModalScript script;
    script.Then([&](QWidget* modal) {
        widthDuringNotice = dialog.ImageWidth();
        Press(QMessageBox::Ok)(modal);
    });
    script.Start();
    EXPECT_TRUE(dialog.LoadPicture(cut));
    ASSERT_EQ(1, script.Done()) << "a damaged picture is never loaded silently";
    EXPECT_EQ(QStringLiteral("Picture loaded in part\ncut.jpg\nthe JPEG data is cut short, before "
                             "its end marker: what is missing is filled in"),
              script.Seen().value(0));
    EXPECT_EQ(320, widthDuringNotice) << "the picture is on screen while the notice is up";
    EXPECT_EQ(320, dialog.ImageWidth());
    EXPECT_EQ(240, dialog.ImageHeight());

    // The whole file loads without a word.
    ModalScript quiet;
    quiet.Then(Press(QMessageBox::Ok));
    quiet.Start();
    ClickControl(dialog, 1001);
    EXPECT_TRUE(dialog.LoadPicture(whole));
    ASSERT_TRUE(WaitForTicks(dialog, 4)) << "a notice would be up by then";
    EXPECT_EQ(0, quiet.Done()) << quiet.Seen().join(QStringLiteral(" | ")).toStdString();
}

// A picture held in tiles (of 128 texels here, so a 300 x 200 one is cut at 116 and 232 along x and
// at 116 along y), whether its file comes in bands (PNG) or whole (BMP), shows what the picture in
// one texture shows over the corner of four tiles, and Save Image writes that view.
TEST_F(LoadSaveTest, APictureInTilesShowsAndSavesAsInOneTexture) {
    QImage picture(300, 200, QImage::Format_RGB32);
    std::uint32_t noise = 7;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            noise = noise * 1664525u + 1013904223u;
            picture.setPixel(x, y, noise >> 8);
        }
    }
    struct Restore {
        ~Restore() { CGLTexture::SetTileSideForTesting(0); }
    } restore;
    ClickControl(dialog, 1007);
    const ZoomWindow corner{(101.0f + 1.0f / 32) / 300, (105.0f + 1.0f / 32) / 200, 0.1f, 0.1125f};
    for (const char* name : {"tiles.png", "tiles.bmp"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(picture.save(path));
        const auto shown = [&](int tileSide) {
            CGLTexture::SetTileSideForTesting(tileSide);
            EXPECT_TRUE(dialog.LoadPicture(path));
            EXPECT_EQ(tileSide > 0, dialog.Texture().IsTiled());
            dialog.SetZoomWindow(corner);
            // Any frame after the change draws it.
            EXPECT_TRUE(WaitForFrames(dialog, 1));
            return MainView(dialog);
        };
        const std::vector<std::uint8_t> whole = shown(0);
        const std::vector<std::uint8_t> tiled = shown(128);
        ASSERT_EQ(whole.size(), tiled.size());
        int worst = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            worst = std::max(worst, std::abs(int{whole[i]} - int{tiled[i]}));
        }
        EXPECT_LE(worst, 1);
        const QString saved = dir.filePath(QStringLiteral("tiled-view.bmp"));
        ASSERT_TRUE(dialog.SavePicture(saved));
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(1440054, bytes.size());
        EXPECT_EQ(0, std::memcmp(bytes.constData() + 54, tiled.data(), 1440000));
    }
}

// The suffix decides the format: .png a PNG, .bmp or none a BMP, each of the frame on screen.
TEST_F(LoadSaveTest, SaveWritesTheFormatTheNameSays) {
    ClickControl(dialog, 1005);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const std::vector<std::uint8_t> view = MainView(dialog);
    const QImage shown =
        QImage(view.data(), 800, 600, 2400, QImage::Format_BGR888).mirrored(false, true);

    const QString png = dir.filePath(QStringLiteral("view.png"));
    ASSERT_TRUE(dialog.SavePicture(png));
    QFile pngFile(png);
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pngFile.read(8) == QByteArray("\x89PNG\r\n\x1a\n")) << "a real PNG";
    EXPECT_EQ(shown, QImage(png).convertToFormat(QImage::Format_BGR888));

    for (const char* name : {"view.bmp", "view"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(dialog.SavePicture(path)) << name;
        QFile bmp(path);
        ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
        const QByteArray bytes = bmp.readAll();
        ASSERT_EQ(1440054, bytes.size()) << name;
        EXPECT_TRUE(bytes.startsWith("BM")) << name;
        EXPECT_EQ(0, std::memcmp(bytes.constData() + 54, view.data(), 1440000)) << name;
    }

    // Another suffix is refused, not written as a BMP under a wrong name.
    ModalScript script;
    script.Then(Press(QMessageBox::Ok));
    script.Start();
    EXPECT_FALSE(dialog.SavePicture(dir.filePath(QStringLiteral("view.jpg"))));
    EXPECT_EQ(QStringLiteral("Image saving failed\nview.jpg\npictures are written as BMP (.bmp) "
                             "or PNG (.png), not as .jpg"),
              script.Seen().value(0));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("view.jpg"))));
}

// Through the dialog: choosing the PNG filter makes a name typed without suffix a .png.
// The save dialog's "Frame" box: on at first, so a file keeps the frame line as it always did;
// off, the file holds the method's pixels out to the edges (the same inside them), Ctrl+C copies
// the same, and the next dialog opens with the box as it was left. Both dialogs open wide
// enough for the list's columns.
TEST_F(LoadSaveTest, TheSaveDialogsFrameBoxIsRememberedAndLeavesTheFrameLineOut) {
    const auto save = [&](const QString& name, std::optional<bool> setFrame, bool* shown,
                          QSize* size) {
        const QString target = dir.filePath(name);
        ModalScript script;
        script.Then([&, setFrame](QWidget* modal) {
            auto* box = modal->findChild<QCheckBox*>(QStringLiteral("saveFrame"));
            ASSERT_NE(nullptr, box) << "no Frame box";
            EXPECT_EQ(QStringLiteral("Frame"), box->text());
            *shown = box->isChecked();
            *size = modal->size();
            if (setFrame) {
                box->setChecked(*setFrame);
            }
            ChooseFile(target)(modal);
        });
        script.Then(Press(QMessageBox::Ok));  // only if saving failed
        script.Start();
        ClickControl(dialog, 1014);
        EXPECT_TRUE(WaitUntil([&] { return QFile::exists(target); }))
            << script.Seen().join(QStringLiteral(" | ")).toStdString();
        return QImage(target).convertToFormat(QImage::Format_RGB32);
    };
    const auto blueAlongTheTop = [](const QImage& image) {
        int blue = 0;
        for (int x = 0; x < image.width(); ++x) {
            blue += image.pixel(x, 0) == qRgb(0, 0, 255) ? 1 : 0;
        }
        return blue;
    };
    bool shown = false;
    QSize size;
    const QImage framed = save(QStringLiteral("framed.bmp"), std::nullopt, &shown, &size);
    EXPECT_TRUE(shown) << "the box starts on";
    EXPECT_GE(size.width(), 860);
    EXPECT_EQ(800, blueAlongTheTop(framed));
    const QImage bare = save(QStringLiteral("bare.bmp"), false, &shown, &size);
    EXPECT_FALSE(dialog.Settings().SaveFrame()) << "the box's state is kept";
    EXPECT_EQ(bare, save(QStringLiteral("again.bmp"), std::nullopt, &shown, &size));
    EXPECT_FALSE(shown) << "the next dialog opens as the box was left";
    ASSERT_EQ(QSize(800, 600), bare.size());
    EXPECT_EQ(0, blueAlongTheTop(bare)) << "the method's pixels, not the frame line";
    EXPECT_EQ(framed.copy(1, 1, 798, 598), bare.copy(1, 1, 798, 598));
    EXPECT_TRUE(dialog.CopyMainView());
    EXPECT_EQ(bare, QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32));
    const std::vector<std::uint8_t> rows = MainView(dialog);
    ASSERT_EQ(std::size_t(2400 * 600), rows.size());
    EXPECT_EQ(800, blueAlongTheTop(QImage(rows.data(), 800, 600, 2400, QImage::Format_BGR888)
                                       .convertToFormat(QImage::Format_RGB32)))
        << "the window still shows its frame";
    dialog.Settings().SetSaveFrame(true);
}

TEST_F(LoadSaveTest, TheChosenFilterGivesTheSuffix) {
    ModalScript save;
    save.Then(ChooseFile(dir.filePath(QStringLiteral("typed")), nullptr, nullptr, true));
    save.Then(Press(QMessageBox::Ok));  // only if saving failed
    save.Start();
    ClickControl(dialog, 1014);
    const QString expected = dir.filePath(QStringLiteral("typed.png"));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(expected); }))
        << save.Seen().join(QStringLiteral(" | ")).toStdString();
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n"));
}

}  // namespace

namespace {

TEST(StartPictureTest, ThePictureGivenAtStartReplacesTheBuiltInOne) {
    QTemporaryDir dir;
    const QString picture = WritePicture(dir, QStringLiteral("start.png"), 320, 240);
    CTexelscopeDlg dialog;
    dialog.SetStartPicture(picture);
    ASSERT_TRUE(ShowAndWait(dialog));
    // The picture decodes while the window starts and no frame shows the built-in chart first:
    // the first frame is the picture's.
    EXPECT_EQ(320, dialog.ImageWidth());
    EXPECT_EQ(240, dialog.ImageHeight());
    EXPECT_TRUE(dialog.windowTitle().contains(QStringLiteral("start.png")));
}

// `texelscope PICTURE` hands the name's bytes on as they are: a Latin-1 name, not valid UTF-8,
// opens too. Qt's own file classes could not name such a file, so it is moved into place by its
// bytes here and removed the same way.
TEST(StartPictureTest, ANameThatIsNotUtf8OpensByItsBytes) {
    QTemporaryDir dir;
    const QString written = WritePicture(dir, QStringLiteral("plain.png"), 160, 90);
    const QByteArray raw = QFile::encodeName(dir.path()) + QByteArray("/caf\xe9.png");
    ASSERT_EQ(0, ::rename(QFile::encodeName(written).constData(), raw.constData()));
    CTexelscopeDlg dialog;
    dialog.SetStartPicture(NativePath{raw});
    ASSERT_TRUE(ShowAndWait(dialog));
    EXPECT_TRUE(WaitUntil([&] { return dialog.ImageWidth() == 160; }));
    EXPECT_EQ(90, dialog.ImageHeight());
    ::unlink(raw.constData());
}

TEST(StartPictureTest, AnUnreadableStartPictureSaysSoAndKeepsTheBuiltInOne) {
    QTemporaryDir dir;
    ModalScript script;
    script.Then(Press(QMessageBox::Ok));
    script.Start();
    CTexelscopeDlg dialog;
    dialog.SetStartPicture(dir.filePath(QStringLiteral("nothing-here.png")));
    ASSERT_TRUE(ShowAndWait(dialog));
    ASSERT_TRUE(WaitUntil([&] { return script.Done() == 1; }));
    EXPECT_EQ(QStringLiteral("Picture loading failed\nnothing-here.png\nfile not found"),
              script.Seen().value(0));
    EXPECT_EQ(1024, dialog.ImageWidth());
    // The chart left out while the picture was awaited is made then: the view is a plain start's.
    CTexelscopeDlg plain;
    ASSERT_TRUE(ShowAndWait(plain));
    ASSERT_TRUE(WaitUntil([&] { return dialog.FramesDrawn() > 0; }));
    EXPECT_TRUE(MainView(dialog) == MainView(plain));
}

TEST(DropTest, APictureDroppedOnTheWindowIsLoaded) {
    QTemporaryDir dir;
    const QString picture = WritePicture(dir, QStringLiteral("dropped.png"), 200, 100);
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture)});
    QDragEnterEvent enter(QPoint(600, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(600, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    EXPECT_TRUE(WaitUntil([&] { return dialog.ImageWidth() == 200; }));
    EXPECT_EQ(100, dialog.ImageHeight());
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The headless renderer and the window's "Save Image" write the same bytes for the same state.
TEST(HeadlessRendererTest, WritesWhatTheWindowSaves) {
    QTemporaryDir dir;
    const QString picture = WritePicture(dir, QStringLiteral("scene.png"), 300, 200);
    struct Case {
        unsigned button;
        const char* method;
        bool loaded;
    };
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    for (const Case c : {Case{1005, "bspline", false}, Case{1008, "all", false},
                         Case{1007, "catmull-rom", true}, Case{1008, "all", true}}) {
        if (c.loaded && dialog.ImageWidth() != 300) {
            ASSERT_TRUE(dialog.LoadPicture(picture));
        }
        ClickControl(dialog, c.button);
        dialog.SetRegion(0.3, 0.2, 0.25f);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        const QString fromWindow = dir.filePath(QStringLiteral("window.bmp"));
        ASSERT_TRUE(dialog.SavePicture(fromWindow));

        const QString fromRenderer = dir.filePath(QStringLiteral("renderer.bmp"));
        QStringList arguments = {QStringLiteral("--method"), QString::fromLatin1(c.method),
                                 QStringLiteral("--region"), QStringLiteral("0.3,0.2,0.25"),
                                 QStringLiteral("--output"), fromRenderer};
        if (c.loaded) {
            arguments << picture;
        }
        QProcess renderer;
        renderer.start(QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE), arguments);
        ASSERT_TRUE(renderer.waitForFinished(60000));
        ASSERT_EQ(0, renderer.exitCode()) << renderer.readAllStandardError().toStdString();
        const QByteArray saved = ReadAll(fromWindow);
        ASSERT_EQ(1440054, saved.size());
        EXPECT_TRUE(saved == ReadAll(fromRenderer))
            << c.method << (c.loaded ? " on a picture" : "");

        // A PNG too is the same file from both, once.
        if (c.loaded && c.button == 1007) {
            const QString pngFromWindow = dir.filePath(QStringLiteral("window.png"));
            const QString pngFromRenderer = dir.filePath(QStringLiteral("renderer.png"));
            ASSERT_TRUE(dialog.SavePicture(pngFromWindow));
            arguments.replace(arguments.indexOf(fromRenderer), pngFromRenderer);
            QProcess pngRenderer;
            pngRenderer.start(QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE), arguments);
            ASSERT_TRUE(pngRenderer.waitForFinished(60000));
            ASSERT_EQ(0, pngRenderer.exitCode());
            const QByteArray png = ReadAll(pngFromWindow);
            EXPECT_TRUE(png.startsWith("\x89PNG"));
            EXPECT_TRUE(png == ReadAll(pngFromRenderer)) << "Save Image and --output x.png";
        }
    }
}

}  // namespace

namespace {

// A JPEG segment: marker, big-endian length, payload.
void AppendSegment(QByteArray& out, std::uint8_t marker, const QByteArray& payload) {
    const int length = static_cast<int>(payload.size()) + 2;
    out.append(char(0xFF)).append(char(marker));
    out.append(char(length >> 8)).append(char(length & 0xFF));
    out.append(payload);
}

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (const int value : values) {
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

// A valid progressive grey JPEG of 4096 x 4096 that is slow to read for an honest reason: after
// its DC scan come `scans` AC refinement scans of a few bytes each, and every one makes the
// decoder visit all 262144 blocks of the picture (each scan is nine "end of band" runs of 32767
// blocks). A comment before each scan spreads the scans over the file, so the decoder reads it at
// an even pace from start to end, and a cancel reaches it within a few scans. Decoding time grows
// with `scans` and nothing else.
QByteArray SlowJpeg(int scans) {
    constexpr int kSide = 4096;
    constexpr int kBlocks = (kSide / 8) * (kSide / 8);
    constexpr int kRunLength = 32767;
    QByteArray jpeg = Bytes({0xFF, 0xD8});
    QByteArray quantisation(65, char(1));
    quantisation[0] = 0;  // 8-bit table 0
    AppendSegment(jpeg, 0xDB, quantisation);
    // Progressive, 8 bits, 4096 x 4096, one component (id 1, 1 x 1 sampling, table 0).
    AppendSegment(jpeg, 0xC2, Bytes({8, kSide >> 8, 0, kSide >> 8, 0, 1, 1, 0x11, 0}));
    // DC table 0: the one-bit code 0 means "no difference". AC table 0: the one-bit code 0 means
    // an end-of-band run whose length follows in 14 bits.
    QByteArray dcTable = Bytes({0x00, 1});
    dcTable.append(QByteArray(15, 0)).append(char(0x00));
    AppendSegment(jpeg, 0xC4, dcTable);
    QByteArray acTable = Bytes({0x10, 1});
    acTable.append(QByteArray(15, 0)).append(char(0xE0));
    AppendSegment(jpeg, 0xC4, acTable);
    // DC first scan: one zero bit per block.
    AppendSegment(jpeg, 0xDA, Bytes({1, 1, 0x00, 0, 0, 0x00}));
    jpeg.append(QByteArray(kBlocks / 8, 0));

    // One refinement scan's data: runs of 32767 blocks (code 0, then 14 one bits) until every
    // block is covered, padded with one bits, 0xFF bytes stuffed.
    QByteArray refinement;
    std::uint32_t bits = 0;
    int bitCount = 0;
    const auto put = [&](std::uint32_t value, int count) {
        bits = (bits << count) | value;
        bitCount += count;
        while (bitCount >= 8) {
            const auto byte = static_cast<char>((bits >> (bitCount - 8)) & 0xFF);
            refinement.append(byte);
            if (byte == char(0xFF)) {
                refinement.append(char(0));
            }
            bitCount -= 8;
        }
    };
    for (int covered = 0; covered < kBlocks; covered += kRunLength) {
        put(0, 1);
        put(0x3FFF, 14);
    }
    if (bitCount > 0) {
        put((1u << (8 - bitCount)) - 1, 8 - bitCount);
    }
    const QByteArray comment(1000, 'x');
    for (int scan = 0; scan < scans; ++scan) {
        AppendSegment(jpeg, 0xFE, comment);
        // Coefficients 1 to 63, successive approximation 1 -> 0.
        AppendSegment(jpeg, 0xDA, Bytes({1, 1, 0x00, 1, 63, 0x10}));
        jpeg.append(refinement);
    }
    jpeg.append(Bytes({0xFF, 0xD9}));
    return jpeg;
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(bytes.size(), file.write(bytes)) << path.toStdString();
    return path;
}

TEST(SlowLoadTest, ProgressShowsWhileTheWindowDrawsAndCancelKeepsEverything) {
    // The slow picture and a sample of it: the sample has a twentieth of the scans, so the whole
    // picture would take the decoder about twenty times as long as the sample does.
    constexpr int kScans = 2000;
    constexpr int kSampleScans = kScans / 20;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString slow = WriteFile(dir, QStringLiteral("slow.jpg"), SlowJpeg(kScans));
    const QString sample = WriteFile(dir, QStringLiteral("sample.jpg"), SlowJpeg(kSampleScans));

    // The sample is a real picture: it decodes, at its full size.
    QElapsedTimer sampleTime;
    sampleTime.start();
    ImageBuffer samplePicture;
    ASSERT_TRUE(CImageIO().LoadPicture(NativePath::FromString(sample), nullptr, samplePicture));
    const qint64 wholeDecodeEstimate = sampleTime.elapsed() * (kScans / kSampleScans);
    EXPECT_EQ(4096, samplePicture.width);
    EXPECT_EQ(4096, samplePicture.height);
    EXPECT_NE(nullptr, samplePicture.pixels);
    samplePicture.pixels.reset();

    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    ClickControl(dialog, 1008);
    const int builds = dialog.Layout().BuildCount();
    int framesWhileOpen = 0;
    bool progressSeen = false;
    QElapsedTimer sinceCancel;
    ModalScript script;
    script.Then([&](QWidget* modal) {
        progressSeen = modal->objectName() == QStringLiteral("loadProgress");
        // A window with nothing changed draws nothing, so each step changes the view and waits
        // for the frame that shows it.
        for (int step = 0; step < 3; ++step) {
            const int before = dialog.FramesRendered();
            dialog.OnBnClickedZoomIn();
            if (!WaitUntil([&] { return dialog.FramesRendered() > before; }, 20000)) {
                break;
            }
            ++framesWhileOpen;
        }
        auto* cancel = modal->findChild<QPushButton*>();
        ASSERT_NE(nullptr, cancel);
        sinceCancel.start();
        cancel->click();
    });
    script.Start();
    // Cancelled, not finished: a finished decode would have replaced the picture.
    EXPECT_FALSE(dialog.LoadPicture(slow));
    const qint64 afterCancel = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    EXPECT_TRUE(progressSeen) << "no progress dialog for a slow picture";
    EXPECT_GE(framesWhileOpen, 3) << "the window must go on drawing while a picture decodes";
    ASSERT_GE(afterCancel, 0) << "the progress dialog was never cancelled";
    // Measured against this machine's own decoding of the same kind of file, not a fixed time:
    // returning takes a small part of what finishing the decode would.
    EXPECT_LT(afterCancel, wholeDecodeEstimate / 4)
        << "cancel must not wait for the decoder to finish (the whole file takes about "
        << wholeDecodeEstimate << " ms)";
    EXPECT_EQ(1024, dialog.ImageWidth());
    EXPECT_EQ(768, dialog.ImageHeight());
    EXPECT_EQ(builds + 1, dialog.Layout().BuildCount()) << "All In One is rebuilt after a cancel";
    EXPECT_EQ(7u, dialog.Layout().Views().size());
}

}  // namespace
