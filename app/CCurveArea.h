#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class CInterpolationCurve;

// The curve area: paints the kernel plot on every paint. A left click or the R key cycles it
// through the kernel's weight curve, its frequency response, its step response
// (CStepResponsePlot) and its response in two dimensions (CResponseMapPlot); other mouse input
// is passed on to the window. Below the plot a line of its own names the kernel, in the axis
// labels' size, which the plot's corner has no room for.
class CCurveArea : public QWidget {
    Q_OBJECT
public:
    // The caption line's rows under the plot's 130.
    static constexpr int kCaptionRows = 14;

    CCurveArea(QWidget* parent, CInterpolationCurve* curve);

    // What the caption line says ("Tile 3: Lanczos 3"); empty: the kernel's own caption.
    void SetHeading(const QString& heading);
    // The caption line's text as drawn (before eliding).
    QString CaptionText() const;
    // The caption line's face.
    QFont CaptionFont() const;
    // The face `caption` is drawn in: CaptionFont, set a little tighter (down to 80 %) where the
    // caption would otherwise be cut, since faces differ in width between systems.
    QFont CaptionFontFor(const QString& caption) const;
    // The width the caption line has for its text.
    int CaptionWidth() const { return width() - 2; }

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
    QString m_Heading;
    // The step response in place of the curve's own plots.
    bool m_bStep = false;
};
