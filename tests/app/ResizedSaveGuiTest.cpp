/*
 * Runs the window's resize, reference and rank commands and holds the results against the
 * command-line renderer, which is started as a separate process on the same picture file. Each
 * test writes its files to a temporary directory of its own. Modal dialogs are handled by
 * callbacks set up before the menu entry is chosen; they fill in the dialog, copy out what the
 * test needs and close it. The checks follow once no modal dialog is left.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "CRankDialog.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "NativePath.h"

// The window's "Save Resized...": the size and convention asked, the file chosen, and what is
// written the command line's --resize of the same picture, method and light. "Load Reference..."
// and "Rank...": another program's resize measured against Compare's A, and every method ranked.
namespace {

// Writes a fixed 30 x 20 pattern as a PNG, which is lossless, so the window and the command line
// read the same pixels. Red and green wrap at 256, giving sharp jumps: at y = 0 red goes from 222
// at x = 6 to 259 % 256 = 3 at x = 7. Blue reaches only 8 * 19 = 152 and needs no wrap.
QString Picture(const QTemporaryDir& dir) {
    QImage picture(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            picture.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + 3 * y) % 256, 8 * y));
        }
    }
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    EXPECT_TRUE(picture.save(path));
    return path;
}

// Types the path into the file dialog and presses its OK until it closes, as the dialog may pass
// over an early OK while it fills its list.
void ChooseFile(QWidget* modal, const QString& path) {
    // The guarded pointer turns null when the dialog is destroyed, which the timer's handler
    // checks before each use.
    QPointer<QFileDialog> dialog(qobject_cast<QFileDialog*>(modal));
    ASSERT_FALSE(dialog.isNull()) << "expected a file dialog";
    // The dialog owns the timer, so the retries end with it at the latest.
    auto* retry = new QTimer(dialog);
    QObject::connect(retry, &QTimer::timeout, [dialog, retry, path] {
        if (dialog.isNull() || !dialog->isVisible()) {
            retry->stop();
            return;
        }
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->setText(path);
        }
        // Queued, so that the accept runs from the event loop after this handler has returned. The
        // path is typed again on each round, in case the dialog changed the field in between.
        QMetaObject::invokeMethod(dialog.data(), "accept", Qt::QueuedConnection);
    });
    retry->start(50);
}

TEST(ResizedSaveGuiTest, TheWindowWritesWhatTheCommandLineResizesTo) {
    QTemporaryDir dir;
    const QString picture = Picture(dir);
    CTexelscopeDlg window;
    ASSERT_TRUE(ShowAndWait(window));
    ASSERT_TRUE(window.LoadPicture(picture));
    const QString saved = dir.filePath(QStringLiteral("saved.png"));
    int proposedWidth = 0;
    int proposedHeight = 0;
    // Held outside the callback that fills it, so the test can wait for the file dialog after the
    // size dialog's callback has returned.
    std::shared_ptr<ModalWatch> file;
    auto size = WatchNextModal([&](QWidget* modal, ModalWatch&) {
        auto* width = modal->findChild<QSpinBox*>(QStringLiteral("resizeWidth"));
        auto* height = modal->findChild<QSpinBox*>(QStringLiteral("resizeHeight"));
        auto* phase = modal->findChild<QComboBox*>(QStringLiteral("resizePhase"));
        ASSERT_TRUE(width != nullptr && height != nullptr && phase != nullptr);
        // The proposed values are read before they are overwritten below.
        proposedWidth = width->value();
        proposedHeight = height->value();
        // 47 x 13 enlarges the 30 x 20 picture across and shrinks it down, so swapped sides or a
        // kept aspect ratio would show.
        width->setValue(47);
        height->setValue(13);
        // Entry 1 has to be the corner convention, as the expected file below is made with --phase
        // corner.
        phase->setCurrentIndex(1);
        // The watcher for the file dialog must be in place before accept, which leads to that
        // dialog.
        file = WatchNextModal([&](QWidget* next, ModalWatch&) { ChooseFile(next, saved); });
        qobject_cast<QDialog*>(modal)->accept();
    });
    ChooseFromWindowMenu(window, QStringLiteral("Save &Resized..."));
    ASSERT_TRUE(WaitUntil([&] { return size->seen; }, 20000));
    ASSERT_TRUE(WaitUntil([&] { return file && file->seen; }, 20000));
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    EXPECT_EQ(QStringLiteral("Save Resized"), size->title);
    // The dialog proposes twice the picture's size: 30 x 20 gives 60 x 40.
    EXPECT_EQ(60, proposedWidth);
    EXPECT_EQ(40, proposedHeight);
    ASSERT_TRUE(QFile::exists(saved));

    const QString expected = dir.filePath(QStringLiteral("expected.png"));
    QProcess render;
    // No --method is passed, so the match relies on the command line's default being the method
    // the window starts with.
    render.start(
        QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE),
        {picture, QStringLiteral("--resize"), QStringLiteral("47x13"), QStringLiteral("--phase"),
         QStringLiteral("corner"), QStringLiteral("--output"), expected});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(0, render.exitCode()) << render.readAllStandardError().toStdString();
    // Both images are brought to one format, so that the comparison is of pixels and not of how
    // each file stores them.
    const QImage ours = QImage(saved).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(QSize(47, 13), ours.size());
    EXPECT_EQ(QImage(expected).convertToFormat(QImage::Format_RGB32), ours);
}

// The command line's resize of `picture`, as another program's would be.
QString MadeBy(const QTemporaryDir& dir, const QString& picture, const QStringList& how) {
    // Each call writes to the same file and replaces the one before, so a result has to be loaded
    // before the next is made.
    const QString made = dir.filePath(QStringLiteral("made.png"));
    QProcess render;
    render.start(QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE),
                 QStringList{picture, QStringLiteral("--output"), made} + how);
    EXPECT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(0, render.exitCode()) << render.readAllStandardError().toStdString();
    return made;
}

TEST(ResizedSaveGuiTest, TheReferenceIsMeasuredAgainstATheRankFindsItsMethodAndCancelStopsIt) {
    QTemporaryDir dir;
    const QString picture = Picture(dir);
    CTexelscopeDlg window;
    ASSERT_TRUE(ShowAndWait(window));
    ASSERT_TRUE(window.LoadPicture(picture));
    // A is OpenGL Linear at start: a reference made through the tent is A's resize exactly.
    const QString linear =
        MadeBy(dir, picture, {QStringLiteral("--resize"), QStringLiteral("41x29")});
    // Load answers with an empty text on success and with a message on failure. Identical pixels
    // leave no error to divide by, which is why the psnr below reads inf.
    EXPECT_TRUE(window.Reference().Load(NativePath::FromString(linear), linear).isEmpty());
    EXPECT_EQ(QStringLiteral("max 0 mean 0.0000 psnr inf ssim 1.00000"),
              window.Reference().Figures(window.ReferenceSource()));
    // A file that is no picture is refused with a picture's message, the reference kept.
    const QString missing = dir.filePath(QStringLiteral("none.png"));
    EXPECT_TRUE(window.Reference()
                    .Load(NativePath::FromString(missing), missing)
                    .contains(QStringLiteral("file not found")));
    EXPECT_TRUE(window.Reference().Holds());

    // Made with a method and a phase that both differ from the first reference's, so the ranking
    // has to find the two together.
    const QString mitchell =
        MadeBy(dir, picture,
               {QStringLiteral("--resize"), QStringLiteral("53x31"), QStringLiteral("--method"),
                QStringLiteral("mitchell"), QStringLiteral("--phase"), QStringLiteral("corner")});
    ASSERT_TRUE(window.Reference().Load(NativePath::FromString(mitchell), mitchell).isEmpty());
    std::vector<CReferenceRank::Row> rows;
    QString firstCell;
    auto ranked = WatchNextModal([&](QWidget* modal, ModalWatch&) {
        auto* dialog = qobject_cast<CRankDialog*>(modal);
        ASSERT_NE(nullptr, dialog);
        // The ranking runs on while the dialog is open, so the callback waits for its end before
        // it copies the rows; after accept the dialog may be gone.
        ASSERT_TRUE(WaitUntil([dialog] { return dialog->Finished(); }, 60000));
        rows = dialog->Rows();
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("rankTable"));
        // If the table or its first cell is absent, the text stays empty and the comparison below
        // fails without a crash.
        if (table != nullptr && table->item(0, 0) != nullptr) {
            firstCell = table->item(0, 0)->text();
        }
        dialog->accept();
    });
    ChooseFromWindowMenu(window, QStringLiteral("Ra&nk..."));
    ASSERT_TRUE(WaitUntil([&] { return ranked->seen && !rows.empty(); }, 60000));
    EXPECT_EQ(QStringLiteral("Mitchell"), firstCell) << "the window names it by its caption";
    // The best match comes first, and its line names the light and phase as well as the method. An
    // exact match gives max 0 and psnr inf.
    EXPECT_EQ("mitchell light gamma phase corner psnr inf ssim 1.00000 max 0", rows[0].Line());
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));

    // Large enough that the ranking is still running when Cancel is clicked.
    const QString large =
        MadeBy(dir, picture, {QStringLiteral("--resize"), QStringLiteral("1500x1000")});
    // At 1500 x 1000 the reference has 1.5 million pixels, against 53 x 31 = 1643 before.
    ASSERT_TRUE(window.Reference().Load(NativePath::FromString(large), large).isEmpty());
    bool cancelled = false;
    auto stopped = WatchNextModal([&](QWidget* modal, ModalWatch&) {
        auto* dialog = qobject_cast<CRankDialog*>(modal);
        ASSERT_NE(nullptr, dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("rankCancel")),
                          Qt::LeftButton);
        // Evaluated right after the click, with no waiting: by then the dialog must be marked as
        // cancelled, hold no partial rows and be hidden. The flag starts false, so a callback that
        // stops early also fails the test.
        cancelled = dialog->Cancelled() && dialog->Rows().empty() && !dialog->isVisible();
    });
    ChooseFromWindowMenu(window, QStringLiteral("Ra&nk..."));
    ASSERT_TRUE(WaitUntil([&] { return stopped->seen; }, 20000));
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(cancelled);
}

}  // namespace
