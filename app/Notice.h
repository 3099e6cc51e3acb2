#pragma once

#include <QString>

class QWidget;

// A modal notice: warning icon, one OK button, the program's name as its title.
void ShowNotice(QWidget* parent, const QString& text);
