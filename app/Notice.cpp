/*
 * Blocks in the box's own event loop until the user closes it, then returns.
 */
#include "Notice.h"

#include <QMessageBox>

void ShowNotice(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Texelscope"), text, QMessageBox::Ok,
                    parent);
    box.setObjectName(QStringLiteral("texelscopeNotice"));
    box.exec();
}
