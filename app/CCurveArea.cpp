#include "CCurveArea.h"

#include <QMouseEvent>
#include <QPainter>

#include "CInterpolationCurve.h"
#include "CStepResponsePlot.h"

CCurveArea::CCurveArea(QWidget* parent, CInterpolationCurve* curve)
    : QWidget(parent), m_pCurve(curve) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(
        QStringLiteral("Click or R cycles through the kernel's weights, its frequency\n"
                       "response (f in cycles per texel; a separable kernel's along an\n"
                       "axis in black and the diagonal in green, a polar one's radial),\n"
                       "its step response and its response over -1..1 in both directions"));
}

void CCurveArea::TogglePlot() {
    if (m_bStep) {
        // The response in two dimensions follows the step's.
        m_bStep = false;
        m_pCurve->SetPlot(CInterpolationCurve::Plot::Map);
    } else if (m_pCurve->CurrentPlot() == CInterpolationCurve::Plot::Response) {
        m_bStep = true;
    } else {
        m_pCurve->TogglePlot();
    }
    update();
}

void CCurveArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_bStep && m_pCurve->Kernel()) {
        CStepResponsePlot::Draw(painter, *m_pCurve->Kernel(), width());
        return;
    }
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
