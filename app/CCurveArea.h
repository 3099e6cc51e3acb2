#pragma once

#include <QWidget>

class CInterpolationCurve;

// The curve area: paints the kernel plot on every paint. A left click or the R key switches it
// between the kernel's weight curve and its frequency response; other mouse input is passed on
// to the window.
class CCurveArea : public QWidget {
    Q_OBJECT
public:
    CCurveArea(QWidget* parent, CInterpolationCurve* curve);

public slots:
    // The weight curve becomes the frequency response and back; repaints.
    void TogglePlot();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CInterpolationCurve* m_pCurve;
};
