#pragma once

#include <QDialog>

// "About Texelscope": the icon, the version line and an OK button.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // "Texelscope Version 1.0", as the box and the help window show it.
    static QString VersionText();
};
