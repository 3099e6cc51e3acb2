/*
 * Checks that what one main window leaves in the settings is taken up by the next: the chosen
 * method, the window's place and the folders of the load and save dialogs. Most tests build a
 * window in an inner block, change something, let the block's end destroy it, and look at a second
 * window. The two share nothing but the stored settings, so the order of destroying and building
 * matters.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "CTexelscopeDlg.h"
#include "CWindowSettings.h"
#include "GuiTestSupport.h"

namespace {

// Controls are found by object name, so id 1006 looks up "control1006". The result is null when no
// such button exists, and callers use it unchecked, so pass only ids the dialog has.
QAbstractButton* Button(CTexelscopeDlg& dialog, unsigned id) {
    return dialog.findChild<QAbstractButton*>(QStringLiteral("control%1").arg(id));
}

TEST(SettingsTest, TheNextWindowComesBackWithTheMethodAndPlace) {
    const QPoint place(140, 90);
    {
        CTexelscopeDlg first;
        ASSERT_TRUE(ShowAndWait(first));
        first.move(place);
        // A window system may apply a move later than the call, so the place has to be reached
        // before the window closes.
        ASSERT_TRUE(WaitUntil([&] { return first.pos() == place; }));
        ClickControl(first, 1006);
        first.close();
    }
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    EXPECT_TRUE(Button(next, 1006)->isChecked());
    EXPECT_FALSE(Button(next, 1002)->isChecked());
    EXPECT_EQ(4, next.Layout().InterpolationType()) << "the bell kernel is drawn, not only ticked";
    EXPECT_EQ(place, next.pos());
}

TEST(SettingsTest, AllInOneIsRememberedToo) {
    {
        CTexelscopeDlg first;
        ASSERT_TRUE(ShowAndWait(first));
        // There is no close() here, unlike the test above: the choice has to outlive a window that
        // is only destroyed.
        ClickControl(first, 1008);
    }
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    EXPECT_TRUE(Button(next, 1008)->isChecked());
    EXPECT_TRUE(next.Layout().IsAllInOne());
}

TEST(SettingsTest, APlaceOffEveryScreenIsNotRestored) {
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop |= screen->geometry();
    }
    // Past the lower right corner, far to the left, and just below the bottom edge. On a single
    // 1920 x 1080 screen at the origin these are (2019, 1179), (-3000, 50) and (50, 1089).
    for (const QPoint away : {desktop.bottomRight() + QPoint(100, 100), QPoint(-3000, 50),
                              QPoint(50, desktop.bottom() + 10)}) {
        CWindowSettings().SetPosition(away);
        CTexelscopeDlg dialog;
        ASSERT_TRUE(ShowAndWait(dialog));
        EXPECT_NE(away, dialog.pos());
        // Differing from the stored place is not enough, as the window could still be out of
        // sight; some part of its frame must lie on the desktop.
        EXPECT_TRUE(desktop.intersects(dialog.frameGeometry())) << away.x() << "," << away.y();
    }
}

// Holds only if no method is stored when the test begins.
TEST(SettingsTest, NothingRememberedStartsAsBefore) {
    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    EXPECT_TRUE(Button(dialog, 1002)->isChecked());
    EXPECT_EQ(1, dialog.Layout().InterpolationType());
}

// Opens the dialog's file dialog, notes its folder and proposed name, then picks `path` if one is
// given (typed into the name field as a user would) or cancels.
struct FileDialogVisit {
    QString folder;
    QString proposedName;
    QSize size;
};
// Call this before the code that opens the dialog. The result is shared with the handler, which
// fills it in while the dialog is up; until then its fields are empty.
std::shared_ptr<FileDialogVisit> VisitNextFileDialog(const QString& path) {
    auto visit = std::make_shared<FileDialogVisit>();
    WatchNextModal([visit, path](QWidget* modal, ModalWatch&) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        // A failed assertion leaves only this handler, not the test, and the visit then stays
        // empty.
        ASSERT_NE(nullptr, files);
        visit->folder = files->directory().absolutePath();
        visit->size = files->size();
        if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            visit->proposedName = name->text();
        }
        if (path.isEmpty()) {
            QMetaObject::invokeMethod(files, "reject", Qt::QueuedConnection);
            return;
        }
        // The dialog may pass over an OK while it still reads the folder: press until it closes.
        QPointer<QFileDialog> guarded(files);
        auto* retry = new QTimer;
        QObject::connect(retry, &QTimer::timeout, [guarded, retry, path] {
            // The dialog may be gone between two ticks, which turns the guarded pointer null. The
            // timer has no parent, so this branch is what frees it, and by deleteLater because its
            // own signal is still running.
            if (guarded.isNull() || !guarded->isVisible()) {
                retry->deleteLater();
                retry->stop();
                return;
            }
            if (auto* name = guarded->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(path);
            }
            // Called by name because QFileDialog's accept is protected, and queued so that the
            // dialog closes after this handler has returned.
            QMetaObject::invokeMethod(guarded.data(), "accept", Qt::QueuedConnection);
        });
        retry->start(200);
    });
    return visit;
}

TEST(SettingsTest, EachFileDialogOpensWhereItWasLastUsed) {
    QTemporaryDir pictures;
    QTemporaryDir saved;
    ASSERT_TRUE(pictures.isValid() && saved.isValid());
    const QString picture = pictures.filePath(QStringLiteral("small.png"));
    // Only the size counts: the width of 40 tells the wait below that this picture has arrived.
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB888).save(picture));
    const QString savedFolder = QDir(saved.path()).absolutePath();
    const QString picturesFolder = QDir(pictures.path()).absolutePath();
    {
        CTexelscopeDlg first;
        ASSERT_TRUE(ShowAndWait(first));
        auto load = VisitNextFileDialog(picture);
        first.OnBnClickedLoadImage();
        ASSERT_TRUE(WaitUntil([&] { return first.ImageWidth() == 40; }));
        auto save = VisitNextFileDialog(saved.filePath(QStringLiteral("view.bmp")));
        first.OnBnClickedSaveImage();
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(saved.filePath("view.bmp")); }));
        // Each dialog went on from where it was before.
        EXPECT_NE(picturesFolder, load->folder);
        EXPECT_NE(savedFolder, save->folder);
    }
    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    auto load = VisitNextFileDialog({});
    next.OnBnClickedLoadImage();
    // Read straight after the call, so this relies on the load handler returning only once the
    // dialog has been visited and closed.
    EXPECT_EQ(picturesFolder, load->folder);
    auto save = VisitNextFileDialog({});
    next.OnBnClickedSaveImage();
    EXPECT_EQ(savedFolder, save->folder) << "the save dialog keeps a folder of its own";
    EXPECT_FALSE(save->proposedName.isEmpty()) << "and still proposes a name";
    // Both open wide enough for the file list's name, size, type and date columns.
    EXPECT_GE(load->size.width(), 860);
    EXPECT_GE(save->size.width(), 860);
    EXPECT_GE(load->size.height(), 500);
    // A remembered folder that is gone leaves the dialog where it would open anyway.
    QSettings().setValue(QStringLiteral("dialogs/loadFolder"), picturesFolder + "/gone");
    auto gone = VisitNextFileDialog({});
    next.OnBnClickedLoadImage();
    // An empty folder would mean the dialog was never visited, and the next check would then pass
    // for nothing.
    EXPECT_TRUE(gone->folder.size() > 0);
    EXPECT_NE(picturesFolder + "/gone", gone->folder);
}

}  // namespace
