/*
 * Decides which rows of a file system model stay visible, by folder or file suffix, and makes
 * those rows selectable.
 */
#include "CImageFileFilter.h"

#include <QFileInfo>
#include <QFileSystemModel>

bool CImageFileFilter::IsPictureName(const QString& fileName) {
    static const QStringList suffixes = {QStringLiteral("bmp"), QStringLiteral("jpg"),
                                         QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("tga")};
    // suffix() is the text after the last dot, so "a.b.PNG" passes, while a name without a dot
    // gives an empty suffix and fails.
    return suffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

bool CImageFileFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Another kind of source model cannot be asked for folders or file names, so nothing is
    // hidden.
    if (model == nullptr) {
        return true;
    }
    const QModelIndex index = model->index(sourceRow, 0, sourceParent);
    return model->isDir(index) || IsPictureName(model->fileName(index));
}

Qt::ItemFlags CImageFileFilter::flags(const QModelIndex& index) const {
    // The dialog's own name filter greys out what it cannot match; the files let through here
    // must stay selectable.
    Qt::ItemFlags result = QSortFilterProxyModel::flags(index);
    if (index.isValid()) {
        result |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }
    return result;
}
