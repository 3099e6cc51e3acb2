#include "CStatusLine.h"

#include "CStatusText.h"

CStatusLine::CStatusLine(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("statusLine"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    // Digits of equal width keep the numbers from shifting sideways while the pointer moves.
    QFont face = font();
    face.setStyleHint(QFont::Monospace);
    face.setFamily(QStringLiteral("DejaVu Sans Mono"));
    setFont(face);
    setContentsMargins(4, 0, 4, 0);
}

void CStatusLine::Show(const StatusInfo& info) {
    // The face is monospaced: the columns that fit are the width over one digit's advance.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    setText(CStatusText::Format(info, digit > 0 ? contentsRect().width() / digit : 0));
}
