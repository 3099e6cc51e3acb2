#pragma once

#include <QObject>

class CWindowSettings;
class QWidget;

// Opens the window's load and save dialogs in the folder each was last used in, and remembers the
// folder of every file chosen. It watches for the dialogs to be shown, so the code that builds
// them needs to know nothing about it.
class CFileDialogFolders : public QObject {
    Q_OBJECT
public:
    CFileDialogFolders(QWidget* window, CWindowSettings* settings);
    ~CFileDialogFolders() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pWindow;
    CWindowSettings* m_pSettings;
};
