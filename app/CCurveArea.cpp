#include "CCurveArea.h"

#include <QPainter>

#include "CInterpolationCurve.h"

CCurveArea::CCurveArea(QWidget* parent, const CInterpolationCurve* curve)
    : QWidget(parent), m_pCurve(curve) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCurveArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_pCurve->Draw(painter, width());
}
