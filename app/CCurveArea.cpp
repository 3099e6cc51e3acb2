/*
 * Paints one of the kernel's plots with a caption strip beneath it, and moves on to the next plot
 * on a left click. The curve object draws its own plots and knows which is current; the step
 * response is an extra state kept here in m_bStep and slotted in between two of the curve's. While
 * it shows, the curve itself still stands at Response.
 */
#include "CCurveArea.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "CInterpolationCurve.h"
#include "CStepResponsePlot.h"
#include "PlotPainting.h"

CCurveArea::CCurveArea(QWidget* parent, CInterpolationCurve* curve)
    : QWidget(parent), m_pCurve(curve) {
    setMouseTracking(true);
    // Qt leaves the old pixels in place, so paintEvent has to cover both the plot and the caption
    // strip.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
    setToolTip(
        QStringLiteral("Click or R cycles through the kernel's weights, its frequency\n"
                       "response (f in cycles per texel; a separable kernel's along an\n"
                       "axis in black and the diagonal in green, a polar one's radial),\n"
                       "its step response and its response over -1..1 in both directions"));
}

void CCurveArea::SetHeading(const QString& heading) {
    if (heading != m_Heading) {
        m_Heading = heading;
        update();
    }
}

QString CCurveArea::CaptionText() const {
    // A heading that has been set takes precedence over the kernel's own caption; with neither,
    // the strip stays blank.
    if (!m_Heading.isEmpty()) {
        return m_Heading;
    }
    return m_pCurve->Kernel() ? QString::fromStdString(m_pCurve->Kernel()->caption) : QString();
}

QFont CCurveArea::CaptionFont() const {
    return plotpainting::LabelFont(this, plotpainting::kLabelCellHeight);
}

QFont CCurveArea::CaptionFontFor(const QString& caption) const {
    QFont font = CaptionFont();
    // Letter spacing is tightened in steps of 5 % until the caption fits, down to 80 %. For a
    // width of 200, a caption of 215 is about 204 at 95 % and 194 at 90 %, where the loop stops.
    // One still too wide at 80 % is elided by paintEvent.
    for (int spacing = 95;
         spacing >= 80 && QFontMetricsF(font, this).horizontalAdvance(caption) > CaptionWidth();
         spacing -= 5) {
        font.setLetterSpacing(QFont::PercentageSpacing, spacing);
    }
    return font;
}

void CCurveArea::TogglePlot() {
    if (m_bStep) {
        // The response in two dimensions follows the step's.
        m_bStep = false;
        // The curve stood at Response all along, so it is set to Map directly; its own toggle
        // would start from Response.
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
    // Without a kernel there is no step response to compute, and the curve's own drawing is used
    // even in the step state.
    if (m_bStep && m_pCurve->Kernel()) {
        CStepResponsePlot::Draw(painter, *m_pCurve->Kernel(), width());
    } else {
        m_pCurve->Draw(painter, width(), false);
    }
    const QRect line(0, CInterpolationCurve::kPlotHeight, width(),
                     height() - CInterpolationCurve::kPlotHeight);
    painter.fillRect(line, Qt::white);
    // One pixel each side.
    const QRect text = line.adjusted(1, 0, -1, 0);
    const QString caption = CaptionText();
    // Set before fontMetrics() is read below, so the eliding measures the caption with its
    // tightened spacing.
    painter.setFont(CaptionFontFor(caption));
    painter.setPen(plotpainting::kLabelColour);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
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
