/*
 * Sets up one modal dialog per call for loading or saving a picture, and picks the file out of a
 * drop. Each method answers with a path, and an empty string stands for no choice, so callers have
 * to test for it before using the result.
 */
#include "CPictureFileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QUrl>

#include "CImageFileFilter.h"

QString CPictureFileDialogs::ChooseLoadPath(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("loadDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Input Image (*.bmp;*.jpg;*.png;*.tga)"));
    // Files the name filter rejects stay in the model as disabled entries instead of being hidden,
    // so they still reach the proxy set below.
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        model->setNameFilterDisables(true);
    }
    dialog.setProxyModel(new CImageFileFilter(&dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

QString CPictureFileDialogs::ChooseSavePath(QWidget* parent, const QString& baseName) {
    const QString bmpFilter = QStringLiteral("BMP Image (*.bmp)");
    const QString pngFilter = QStringLiteral("PNG Image (*.png)");
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({bmpFilter, pngFilter});
    dialog.selectNameFilter(bmpFilter);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // The suffix is added only to a name typed without one and has to follow the filter: with PNG
    // chosen, "view" becomes "view.png".
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, pngFilter](const QString& filter) {
                         dialog.setDefaultSuffix(filter == pngFilter ? QStringLiteral("png")
                                                                     : QStringLiteral("bmp"));
                     });
    dialog.selectFile(baseName + QStringLiteral(".bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

QString CPictureFileDialogs::DroppedFile(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    // No URL, several URLs or a single remote one give an empty string; front() is reached only
    // when there is exactly one.
    return urls.size() == 1 && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}
