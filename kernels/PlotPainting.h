#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

class QPaintDevice;
class QPainter;

// What the two plots of the curve area share: their colours, their fonts, one-pixel lines and
// labels clipped to their boxes.
namespace plotpainting {

inline const QColor kAxisColour(0, 0, 255);
inline const QColor kLabelColour(0, 0, 255);
inline const QColor kCurveColour(0, 0, 0);
// The axis labels' cell height and the caption's, smaller.
constexpr double kLabelCellHeight = 12.0;
constexpr double kCaptionCellHeight = 10.0;

// One text of a plot, drawn inside its box and clipped to it.
struct Label {
    QRect box;
    QString text;
    bool alignRight = false;
    // The caption is set smaller than the axis labels.
    bool caption = false;
    bool centred = false;
    // The label's colour; the plots' blue unless said otherwise.
    QColor colour = kLabelColour;
    // The cell height it is set in when not its kind's usual one (a long caption made to fit).
    double cellHeight = 0.0;
};

// A box given as left, top, right, bottom (right and bottom exclusive).
QRect Box(int left, int top, int right, int bottom);

// A one-pixel line from `from` towards `to` that leaves out the end pixel, the way the curves'
// line segments join: each end pixel is the next segment's start.
void DrawLineWithoutEnd(QPainter& painter, QPoint from, QPoint to, const QColor& colour);

// The polyline through `points`, its last point left out as by DrawLineWithoutEnd.
void DrawPolyline(QPainter& painter, const std::vector<QPoint>& points, const QColor& colour);

// Sets the painter up for the plots' axes: the dotted one-pixel axis pen, no brush.
void UseAxisPen(QPainter& painter);

// Arial (or a metric-compatible stand-in) with the given cell height: ascent plus descent,
// whereas a Qt pixel size is the em height.
QFont LabelFont(const QPaintDevice* device, double cellHeight);

// The cell height a label is set in: its own, else the caption's or the axis labels'.
double CellHeightOf(const Label& label);

// The smallest cell height a caption is set in to make it fit.
constexpr double kSmallestCaptionCell = 8.0;

// Makes a caption that is too wide for its box fit, for a plot drawn on `device` (null: a
// 96 dpi screen): first on two lines of the caption's size, broken after a '-', ':' or space,
// when the box may grow down to row `lowestBottom` (exclusive) to take the second line; else in
// a smaller cell on one line, then on two; else cut at the box's edge. A caption that fits is
// left as it is, box and all.
void FitCaption(Label& label, int lowestBottom, const QPaintDevice* device = nullptr);

// Every label in its box, top-aligned, in its font and colour.
void DrawLabels(QPainter& painter, const std::vector<Label>& labels);

}  // namespace plotpainting
