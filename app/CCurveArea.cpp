#include "CCurveArea.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>

#include "CInterpolationCurve.h"

CCurveArea::CCurveArea(QWidget* parent, CInterpolationCurve* curve)
    : QWidget(parent), m_pCurve(curve) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(
        QStringLiteral("Click or R switches between the kernel's weights and its\n"
                       "frequency response (f in cycles per texel)"));
    // A key of the whole window, not only of this area, which never takes the focus.
    auto* shortcut = new QShortcut(QKeySequence(kToggleKey), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &CCurveArea::TogglePlot);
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
        event->ignore();
        return;
    }
    TogglePlot();
    event->accept();
}
