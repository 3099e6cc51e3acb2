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
    m_Info = info;
    m_bShown = true;
    // The face is monospaced: the columns that fit are the width over one digit's advance.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QString note = QStringLiteral("   ") + QLatin1String(kComputing);
    int columns = digit > 0 ? contentsRect().width() / digit : 0;
    if (m_bComputing && columns > note.size()) {
        columns -= static_cast<int>(note.size());
    }
    QString text = CStatusText::Format(info, columns);
    if (m_bComputing) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        text.insert(end < 0 ? text.size() : end, note);
    }
    setText(text);
}

void CStatusLine::SetComputing(bool computing) {
    if (computing != m_bComputing) {
        m_bComputing = computing;
        if (m_bShown) {
            Show(m_Info);
        }
    }
}
