/*
 * Runs Qt's file dialogs modally and hands back one path as a string, with an empty string
 * standing for no file. Each dialog lives on the stack of its call, so nothing is kept from one
 * call to the next; filters, suffix and the extra check box are set up before exec and read after
 * it. The helper for drops opens no dialog and looks at the URLs alone, not at the file's suffix.
 */
#include "CPictureFileDialogs.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QMimeData>
#include <QUrl>

#include "CImageFileFilter.h"

namespace {

// Room for the file list's columns (name, size, type, date) without cutting one.
constexpr QSize kDialogSize(900, 560);

}  // namespace

QString CPictureFileDialogs::ChooseLoadPath(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("loadDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Input Image (*.bmp;*.jpg;*.png;*.tga)"));
    if (auto* model = dialog.findChild<QFileSystemModel*>()) {
        // Names that the name filter rejects then stay in the model as disabled entries instead of
        // being left out of it.
        model->setNameFilterDisables(true);
    }
    dialog.setProxyModel(new CImageFileFilter(&dialog));
    dialog.resize(kDialogSize);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

QString CPictureFileDialogs::ChooseSavePath(QWidget* parent, const QString& baseName, bool* frame) {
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
    // Qt adds the default suffix to a typed name that has none, so it has to follow the filter:
    // with PNG chosen, "chart" comes back as chart.png, where the suffix set above would give
    // chart.bmp.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, pngFilter](const QString& filter) {
                         dialog.setDefaultSuffix(filter == pngFilter ? QStringLiteral("png")
                                                                     : QStringLiteral("bmp"));
                     });
    dialog.selectFile(baseName + QStringLiteral(".bmp"));
    dialog.resize(kDialogSize);
    // Stays null when the caller passes no `frame` or the layout is not a grid; `*frame` is then
    // left untouched.
    QCheckBox* frameBox = nullptr;
    // Qt's own dialog lays itself out in a grid: the box goes below it, across.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid != nullptr && frame) {
        frameBox = new QCheckBox(QStringLiteral("Frame"), &dialog);
        frameBox->setObjectName(QStringLiteral("saveFrame"));
        frameBox->setToolTip(
            QStringLiteral("Keep the views' blue frame line; without it the file holds the "
                           "method's pixels out to the edges"));
        frameBox->setChecked(*frame);
        grid->addWidget(frameBox, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    if (frameBox != nullptr) {
        *frame = frameBox->isChecked();
    }
    return dialog.selectedFiles().front();
}

QString CPictureFileDialogs::DroppedFile(const QMimeData* data) {
    const QList<QUrl> urls = data->urls();
    // Two files dragged together, or a web link, give an empty string. The count is tested first
    // because front() must not be called on an empty list.
    return urls.size() == 1 && urls.front().isLocalFile() ? urls.front().toLocalFile() : QString();
}
