/*
 * Forwards painting and plot switching to a CInterpolationCurve, which holds the plot's state and
 * is used through a plain pointer, so it must outlive the widget.
 */
#include "CCurveArea.h"

#include <QMouseEvent>
#include <QPainter>

#include "CInterpolationCurve.h"

CCurveArea::CCurveArea(QWidget* parent, CInterpolationCurve* curve)
    : QWidget(parent), m_pCurve(curve) {
    setMouseTracking(true);
    // Qt does not clear the background first, so Draw has to cover the area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(
        QStringLiteral("Click or R switches between the kernel's weights and its\n"
                       "frequency response (f in cycles per texel)"));
}

void CCurveArea::TogglePlot() {
    m_pCurve->TogglePlot();
    update();
}

void CCurveArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_pCurve->Draw(painter, width());
}

void CCurveArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    TogglePlot();
    event->accept();
}
