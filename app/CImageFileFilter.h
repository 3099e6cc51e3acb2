#pragma once

#include <QSortFilterProxyModel>

// Shows folders and picture files (.bmp, .jpg, .jpeg, .png, .tga) in the open dialog, matching
// the extensions without regard to case, which plain name filters cannot do on this platform.
class CImageFileFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    static bool IsPictureName(const QString& fileName);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
