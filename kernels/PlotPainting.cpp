/*
 * Draws the plots' lines and labels pixel by pixel where the result must be exact, and sizes text
 * by cell height instead of em height. FitCaption is meant to run before DrawLabels: it rewrites a
 * label's text, box and cell height, and DrawLabels then draws from those fields. Both get their
 * fonts from LabelFont and CellHeightOf, so measuring and drawing agree when given the same
 * device.
 */
#include "PlotPainting.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plotpainting {

namespace {

// round(numerator / denominator) for denominator > 0, halves rounded up.
int RoundedQuotient(int numerator, int denominator) {
    // Adding half the denominator and taking the floor gives the rounding. Integer division
    // truncates towards zero, so a negative value with a remainder is lowered by one: -2/3 becomes
    // -1/6, truncates to 0 and ends as -1, while -3/2 becomes exactly -1.
    const int twice = 2 * numerator + denominator;
    const int quotient = twice / (2 * denominator);
    return (twice % (2 * denominator) != 0 && twice < 0) ? quotient - 1 : quotient;
}

}  // namespace

QRect Box(int left, int top, int right, int bottom) {
    // QRect's two-corner constructor counts both corners as inside, hence the -1: Box(0, 0, 10, 5)
    // covers columns 0 to 9.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void DrawLineWithoutEnd(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // One pixel per step along the longer axis leaves no gaps. From (0, 0) to (4, 2) it paints (0,
    // 0), (1, 1), (2, 1) and (3, 2). Equal ends give no steps, so nothing is drawn and nothing is
    // divided by zero.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int k = 0; k < steps; ++k) {
        const int x = from.x() + RoundedQuotient(k * dx, steps);
        const int y = from.y() + RoundedQuotient(k * dy, steps);
        painter.fillRect(QRect(x, y, 1, 1), colour);
    }
}

void DrawPolyline(QPainter& painter, const std::vector<QPoint>& points, const QColor& colour) {
    for (std::size_t k = 1; k < points.size(); ++k) {
        DrawLineWithoutEnd(painter, points[k - 1], points[k], colour);
    }
}

QFont LabelFont(const QPaintDevice* device, double cellHeight) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    // A first guess with the em set to the cell height, measured and then scaled down. If a
    // 12-pixel guess measures 15 high, the em becomes 12 * 12 / 15 = 9.6 pixels, or 7.2 points at
    // 96 dpi. Without usable metrics the guess stands.
    font.setPixelSize(static_cast<int>(cellHeight));
    const QFontMetricsF metrics(font, device);
    const int dpi = device != nullptr ? device->logicalDpiY() : 96;
    if (metrics.height() > 0.0 && dpi > 0) {
        const double emPixels = cellHeight * cellHeight / metrics.height();
        font.setPointSizeF(emPixels * 72.0 / dpi);
    }
    return font;
}

double CellHeightOf(const Label& label) {
    return label.cellHeight > 0.0 ? label.cellHeight
           : label.caption        ? kCaptionCellHeight
                                  : kLabelCellHeight;
}

namespace {

double TextWidth(const QFontMetricsF& metrics, const QString& text) {
    double widest = 0.0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The text on two lines, broken after the break character that makes the wider line narrowest;
// empty when it has none.
QString TwoLines(const QString& text, const QFontMetricsF& metrics) {
    QString best;
    double bestWidth = 0.0;
    // The bound leaves at least two characters for the second line, so a break character at the
    // very end is not used.
    for (qsizetype k = 1; k + 1 < text.size(); ++k) {
        const QChar c = text[k - 1];
        if (c != QLatin1Char('-') && c != QLatin1Char(':') && c != QLatin1Char(' ')) {
            continue;
        }
        // A space ends the first line unseen.
        const QString first = c == QLatin1Char(' ') ? text.left(k - 1) : text.left(k);
        const QString lines = first + QLatin1Char('\n') + text.mid(k);
        const double width = TextWidth(metrics, lines);
        // The strict comparison keeps the earliest break among equally wide ones.
        if (best.isEmpty() || width < bestWidth) {
            best = lines;
            bestWidth = width;
        }
    }
    return best;
}

}  // namespace

void FitCaption(Label& label, int lowestBottom, const QPaintDevice* device) {
    const QString text = label.text;
    const int boxWidth = label.box.width();
    const auto fits = [&](const QFontMetricsF& metrics, const QString& candidate, int bottom) {
        const int lines = int(candidate.count(QLatin1Char('\n'))) + 1;
        return TextWidth(metrics, candidate) <= boxWidth &&
               label.box.top() + lines * metrics.lineSpacing() <= bottom;
    };
    // QRect::bottom() is the last row inside the box, while the limits here are exclusive.
    const int ownBottom = label.box.bottom() + 1;
    const int lowest = std::max(ownBottom, lowestBottom);
    // Each size is tried on one line, then on two, before the cell shrinks by a pixel. One line
    // must fit the box as it is; two may use the rows down to the lowest limit.
    for (double cell = CellHeightOf(label); cell >= kSmallestCaptionCell; cell -= 1.0) {
        const QFontMetricsF metrics(LabelFont(device, cell), device);
        if (fits(metrics, text, ownBottom)) {
            if (cell != CellHeightOf(label)) {
                label.cellHeight = cell;
            }
            return;
        }
        const QString lines = TwoLines(text, metrics);
        if (!lines.isEmpty() && fits(metrics, lines, lowest)) {
            label.text = lines;
            label.cellHeight = cell;
            const int bottom = label.box.top() + int(std::ceil(2 * metrics.lineSpacing()));
            // Grows the box for the second line with a spare row where the limit allows, and never
            // shrinks it. With top 20, line spacing 11.5 and limit 50, the last row becomes 43.
            label.box.setBottom(std::max(label.box.bottom(), std::min(lowest, bottom + 1) - 1));
            return;
        }
    }
    // Too long even so: the smallest size, each line cut short with an ellipsis.
    const QFontMetricsF metrics(LabelFont(device, kSmallestCaptionCell), device);
    QString lines = TwoLines(text, metrics);
    // Without a break character or room for two lines, the whole text is cut as one line.
    if (lines.isEmpty() || label.box.top() + 2 * metrics.lineSpacing() > lowest) {
        lines = text;
    }
    QStringList parts = lines.split(QLatin1Char('\n'));
    for (QString& part : parts) {
        part = metrics.elidedText(part, Qt::ElideRight, boxWidth);
    }
    label.text = parts.join(QLatin1Char('\n'));
    label.cellHeight = kSmallestCaptionCell;
    if (parts.size() > 1) {
        label.box.setBottom(lowest - 1);
    }
}

void DrawLabels(QPainter& painter, const std::vector<Label>& labels) {
    painter.setBackgroundMode(Qt::TransparentMode);
    for (const Label& label : labels) {
        // Saving and restoring around each label keeps its pen, font and clip from reaching the
        // next one or the caller.
        painter.save();
        painter.setPen(label.colour);
        painter.setFont(LabelFont(painter.device(), CellHeightOf(label)));
        painter.setClipRect(label.box);
        const Qt::Alignment across = label.centred      ? Qt::AlignHCenter
                                     : label.alignRight ? Qt::AlignRight
                                                        : Qt::AlignLeft;
        painter.drawText(label.box, across | Qt::AlignTop, label.text);
        painter.restore();
    }
}

void UseAxisPen(QPainter& painter) {
    QPen axisPen(kAxisColour, 1, Qt::DotLine);
    // A cosmetic pen stays one pixel wide under any painter transform.
    axisPen.setCosmetic(true);
    painter.setPen(axisPen);
    painter.setBrush(Qt::NoBrush);
}

}  // namespace plotpainting
