#pragma once

#include <QWidget>

class CInterpolationCurve;

// The curve area: paints the kernel plot on every paint, and passes mouse input on to the window.
class CCurveArea : public QWidget {
    Q_OBJECT
public:
    CCurveArea(QWidget* parent, const CInterpolationCurve* curve);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const CInterpolationCurve* m_pCurve;
};
