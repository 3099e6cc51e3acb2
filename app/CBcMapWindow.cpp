/*
 * Draws a cached picture of the map with a cross and a line of figures over it, and turns left
 * presses and drags into B and C. Press and move both go through Pick, which converts the
 * position, stores it with SetCurrent and then emits bcChosen. SetCurrent by itself stores and
 * repaints without a signal, so an owner can show a kernel chosen elsewhere and get no echo.
 */
#include "CBcMapWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include "CBcMap.h"
#include "PlotPainting.h"

namespace {

// Drawn once for the program, as the map is measured once.
const QImage& MapPicture() {
    static const QImage picture = CBcMap::Shared().Render();
    return picture;
}

}  // namespace

CBcMapWindow::CBcMapWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("bcMapWindow"));
    setWindowTitle(QStringLiteral("B-C Map"));
    setFixedSize(CBcMap::kWidth, CBcMap::kHeight);
    // Qt does not clear the background first, so paintEvent relies on the picture to cover the
    // window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setToolTip(QStringLiteral("Click or drag to choose the cubic's B and C"));
}

void CBcMapWindow::SetCurrent(std::optional<QPointF> bc) {
    m_Current = bc;
    update();
}

void CBcMapWindow::paintEvent(QPaintEvent*) {
    // The copy shares its pixels until the cross is drawn into it, so the cached picture stays
    // free of crosses.
    QImage shown = MapPicture();
    if (m_Current) {
        CBcMap::DrawCross(shown, m_Current->x(), m_Current->y());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, shown);
    if (m_Current) {
        const CBcMap& map = CBcMap::Shared();
        painter.setFont(plotpainting::LabelFont(this, plotpainting::kCaptionCellHeight));
        painter.drawText(QRect(CBcMap::kLeft, 0, CBcMap::kSide, CBcMap::kTop),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("B %1  C %2   overshoot %3 %   rise %4")
                             .arg(m_Current->x(), 0, 'f', 3)
                             .arg(m_Current->y(), 0, 'f', 3)
                             .arg(map.Overshoot(m_Current->x(), m_Current->y()), 0, 'f', 2)
                             .arg(map.Rise(m_Current->x(), m_Current->y()), 0, 'f', 3));
    }
}

void CBcMapWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Pick(event->position());
}

void CBcMapWindow::mouseMoveEvent(QMouseEvent* event) {
    // In a move event button() is NoButton; the held buttons are in buttons().
    if ((event->buttons() & Qt::LeftButton) != 0) {
        Pick(event->position());
    }
}

void CBcMapWindow::Pick(QPointF point) {
    const QPointF bc = CBcMap::BcAt(point);
    SetCurrent(bc);
    emit bcChosen(bc.x(), bc.y());
}
