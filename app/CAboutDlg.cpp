/*
 * Builds a small fixed-size dialog by hand in its constructor: the child widgets are parented to
 * the dialog, which deletes them, and are placed in dialog units that DialogUnits turns into
 * geometry, so no layout is involved.
 */
#include "CAboutDlg.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "DialogUnits.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Texelscope"));
    setFixedSize(DialogUnits::Size(235, 74));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setGeometry(DialogUnits::Rect(11, 17, 21, 20));
    icon->setPixmap(QIcon(QStringLiteral(":/icons/texelscope.svg")).pixmap(32, 32));
    auto* text = new QLabel(VersionText(), this);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(DialogUnits::Rect(40, 10, 119, 8));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("aboutOk"));
    ok->setGeometry(DialogUnits::Rect(178, 7, 50, 14));
    // Return presses this button, and its click ends the dialog through accept().
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDlg::VersionText() {
    return QStringLiteral("Texelscope Version 1.0");
}
