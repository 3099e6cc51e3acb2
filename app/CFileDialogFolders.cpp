/*
 * An event filter on the whole application waits for a file dialog of this window to be shown. On
 * its first show the dialog is moved to the stored load or save folder, and a connection is made
 * that stores the folder of the file picked. The filter returns false on each path, so the dialog
 * still gets its event.
 */
#include "CFileDialogFolders.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include "CWindowSettings.h"

namespace {

const char kSeen[] = "texelscopeFolderSet";

}  // namespace

CFileDialogFolders::CFileDialogFolders(QWidget* window, CWindowSettings* settings)
    : QObject(window), m_pWindow(window), m_pSettings(settings) {
    qApp->installEventFilter(this);
}

CFileDialogFolders::~CFileDialogFolders() {
    qApp->removeEventFilter(this);
}

bool CFileDialogFolders::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show) {
        return false;
    }
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (dialog == nullptr || dialog->parentWidget() != m_pWindow ||
        dialog->property(kSeen).toBool()) {
        return false;
    }
    // Marks the dialog so that showing it again neither moves it nor connects a second time.
    dialog->setProperty(kSeen, true);
    const bool save = dialog->acceptMode() == QFileDialog::AcceptSave;
    const QString folder = save ? m_pSettings->SaveFolder() : m_pSettings->LoadFolder();
    // An empty or vanished folder leaves the dialog where it was.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        // Moving to the folder empties the name typed in; a save dialog's proposed name stays.
        const QStringList proposed = dialog->selectedFiles();
        dialog->setDirectory(folder);
        if (save && !proposed.isEmpty()) {
            dialog->selectFile(QFileInfo(proposed.front()).fileName());
        }
    }
    // save is captured by value, because the signal comes after this function has returned.
    connect(dialog, &QFileDialog::fileSelected, this, [this, save](const QString& file) {
        const QString chosenFolder = QFileInfo(file).absolutePath();
        if (save) {
            m_pSettings->SetSaveFolder(chosenFolder);
        } else {
            m_pSettings->SetLoadFolder(chosenFolder);
        }
    });
    return false;
}
