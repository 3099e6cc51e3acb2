#pragma once

#include <QWidget>

class CInterpolationCurve;

// The curve area: paints the kernel plot on every paint. A left click or the R key cycles it
// through the kernel's weight curve, its frequency response, its step response
// (CStepResponsePlot) and its response in two dimensions (CResponseMapPlot); other mouse input
// is passed on to the window.
class CCurveArea : public QWidget {
    Q_OBJECT
public:
    CCurveArea(QWidget* parent, CInterpolationCurve* curve);

    // Whether the step response is shown.
    bool ShowsStep() const { return m_bStep; }

public slots:
    // The weight curve becomes the frequency response, that the step response, that the map of
    // the response in two dimensions, and that the weight curve again; repaints.
    void TogglePlot();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CInterpolationCurve* m_pCurve;
    // The step response in place of the curve's own plots.
    bool m_bStep = false;
};
