#pragma once

#include <QString>

class QMimeData;
class QWidget;

// The file dialogs of "Load Image" and "Save Image": which files they offer and propose. Both are
// Qt's own dialogs (not the platform's), so they behave the same everywhere and can be driven in
// tests by their object names, "loadDialog" and "saveDialog". Both open wide enough for the
// detail view's name, size, type and date columns.
class CPictureFileDialogs {
public:
    // The picture file the user chose to load, or empty when the dialog was cancelled.
    static QString ChooseLoadPath(QWidget* parent);
    // Where to save, proposing baseName.bmp; a name typed without a suffix gets the chosen
    // filter's (.bmp or .png). Empty when cancelled. `frame` sets the dialog's "Frame" box (the
    // views' frame line kept in the file, "saveFrame") and, when a file was chosen, takes its
    // state back.
    static QString ChooseSavePath(QWidget* parent, const QString& baseName, bool* frame = nullptr);
    // The one local file a drag carries, else empty.
    static QString DroppedFile(const QMimeData* data);
};
