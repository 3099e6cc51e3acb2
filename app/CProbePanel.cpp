/*
 * Turns the readings of one probed pixel into text lines and a picture of the weighted texels.
 * Show, ShowFrame and Clear replace the stored state and ask for a repaint; the current method's
 * reading is then looked up from that state, and without one the panel shows a single line. Lines
 * decides the wording and order, and paintEvent draws that same list by a running index, with the
 * grid of taps set in the middle. The two are coupled: their grid limits, the order of the lines
 * and the opening words paintEvent looks for have to change together.
 */
#include "CProbePanel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "CViewProbe.h"
#include "CompareText.h"
#include "InterpolationType.h"
#include "ProbeTapText.h"
#include "SrgbCurve.h"

namespace {

const QColor kText(20, 20, 20);
// Not for negative weights alone: the heading of a pinned probe and the line about a GPU
// difference are drawn in it too.
const QColor kNegative(200, 0, 0);
const QColor kFaint(110, 110, 110);

QString Fixed(double value, int decimals) {
    // No "-0.00" for a value that rounds to zero.
    const double rounded = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    // A negative zero compares equal to 0.0, so -0.004 at two decimals is printed as 0.00, while
    // -0.006 keeps its sign as -0.01.
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
}

// On the picture's scale: 255, or 65535 for 16 bits a channel.
QString Levels(const CReferenceRenderer::Rgb& value, int decimals, double scale) {
    return QStringLiteral("%1  %2  %3")
        .arg(Fixed(value[0] * scale, decimals), Fixed(value[1] * scale, decimals),
             Fixed(value[2] * scale, decimals));
}

// The 8-bit levels a view shows for a value.
CompareText::Rgb Unorm8(const CReferenceRenderer::Rgb& value) {
    return {CReferenceRenderer::ToUnorm8(float(value[0])),
            CReferenceRenderer::ToUnorm8(float(value[1])),
            CReferenceRenderer::ToUnorm8(float(value[2]))};
}

QString Caption(const MethodChoice& method) {
    return QString::fromStdString(method.Caption());
}

// Grids wider than the bicubic kernels' 4 x 4 get smaller cells, with the texels' columns and
// rows along the edges instead of in every cell.
constexpr int kLargestFullGrid = 4;
// A widened kernel's grid past this shows its central part; the menu copies every tap.
constexpr int kLargestWideGrid = 8;
// WideCell leaves this much free left of the cells, and PaintWideGrid writes the row numbers into
// it.
constexpr int kRowHeaderWidth = 28;
constexpr int kColumnHeaderHeight = 13;

}  // namespace

CProbePanel::CProbePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("probePanel"));
    setFixedSize(kWidth, kHeight);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // rectangle itself, which its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// `current` picks its reading by comparing methods. If it is empty or matches none of `readings`,
// the panel falls back to its one-line hint.
void CProbePanel::Show(std::vector<ProbeReading> readings, std::optional<MethodChoice> current,
                       bool pinned, const ProbeComparison& compared) {
    m_Readings = std::move(readings);
    m_Current = std::move(current);
    m_bPinned = pinned;
    m_bFrame = false;
    m_Compared = compared;
    update();
}

void CProbePanel::ShowReadout(const CProbeReadout::Result& result, bool pinned) {
    // Tested before the readings, as a frame result without readings would otherwise end in Clear
    // and show the idle hint.
    if (result.frame) {
        ShowFrame(pinned);
    } else if (result.readings.empty()) {
        Clear();
    } else {
        // The braces fill ProbeComparison by position, so their order has to follow its
        // declaration.
        Show(result.readings, result.method, pinned,
             {result.methodA, result.methodB, result.difference, result.shown});
    }
}

void CProbePanel::ShowFrame(bool pinned) {
    // Clear comes first because it resets both flags set below. The repaint it asks for runs
    // later, from the event loop, and so sees the new flags.
    Clear();
    m_bPinned = pinned;
    m_bFrame = true;
}

void CProbePanel::Clear() {
    m_Readings.clear();
    m_Current.reset();
    m_bPinned = false;
    m_bFrame = false;
    m_Compared = {};
    update();
}

const ProbeReading* CProbePanel::CurrentReading() const {
    return ReadingOf(m_Current);
}

// Gives the first reading with that method, or null when `method` is empty or has no reading. The
// pointer leads into m_Readings and is good until Show or Clear changes the vector.
const ProbeReading* CProbePanel::ReadingOf(const std::optional<MethodChoice>& method) const {
    for (const ProbeReading& reading : m_Readings) {
        if (method && reading.method == *method) {
            return &reading;
        }
    }
    return nullptr;
}

QStringList CProbePanel::Lines() const {
    QStringList lines;
    const ProbeReading* reading = CurrentReading();
    // Tested before the missing reading, because ShowFrame has dropped the readings and the idle
    // hint would be given instead.
    if (m_bFrame) {
        lines << QStringLiteral("frame");
        return lines;
    }
    if (reading == nullptr) {
        lines << QStringLiteral("Probe: point at a view; click or P pins it");
        return lines;
    }
    const CReferenceRenderer::Explanation& e = reading->explanation;
    lines << (m_bPinned ? QStringLiteral("Probe pinned (P or Escape releases)")
                        : QStringLiteral("Probe following the pointer (click or P pins)"));
    // In linear light the texels' values are the decoded ones the method weighs.
    lines << Caption(reading->method) +
                 (reading->linearLight ? QStringLiteral(", in linear light") : QString());
    if (reading->draftReduction > 1) {
        // The taps are the reduced picture's texels.
        lines << QStringLiteral("draft decode 1/%1: texels of the reduced picture")
                     .arg(reading->draftReduction);
    }
    lines << QStringLiteral("view pixel %1, %2   point %3, %4")
                 .arg(reading->pixelX)
                 .arg(reading->pixelY)
                 .arg(Fixed(e.x, 2), Fixed(e.y, 2));
    // Whichever case holds, exactly one line is added, so the choice does not shift the lines that
    // follow. A point outside the picture wins over the other cases.
    if (reading->outside) {
        lines << QStringLiteral("past the picture's edge: the view shows grey");
    } else if (const auto& pixel = reading->reference) {
        lines << QStringLiteral("reference pixel %1, %2 of %3 x %4   centre at %5, %6")
                     .arg(pixel->column)
                     .arg(pixel->row)
                     .arg(pixel->width)
                     .arg(pixel->height)
                     .arg(Fixed(pixel->x, 2), Fixed(pixel->y, 2));
    } else if (reading->mipmapped) {
        lines << QStringLiteral("prefiltered: the driver's mipmap levels, no taps to show");
    } else {
        lines << QStringLiteral("base texel %1, %2   fraction %3, %4")
                     .arg(e.baseColumn)
                     .arg(e.baseRow)
                     .arg(Fixed(e.a, 3), Fixed(e.b, 3));
    }
    // paintEvent tests the same two limits to know how many lines stand here: none up to a side of
    // 4, one from 5 to 8, two from 9 on. Changing a test on one side alone would put the later
    // lines in the wrong places.
    if (GridSide(e) > kLargestFullGrid) {
        lines << SummaryLine(e);
    }
    if (GridSide(e) > kLargestWideGrid) {
        lines << QStringLiteral("widened %1x: the central %2 x %2 shown; right-click copies all")
                     .arg(Fixed(reading->widenedBy, 1))
                     .arg(kLargestWideGrid);
    }
    lines << (reading->mipmapped
                  ? QStringLiteral("result: the driver's, from its mipmaps")
                  : QStringLiteral("result %1").arg(Levels(e.value, 2, reading->scale)));
    if (e.antiring && !reading->mipmapped) {
        // The kernel's own result, and the range of each channel anti-ringing pulled it into,
        // on one line: the panel's grid may be 8 x 8 above it.
        QStringList ranges;
        // The bounds are held on the 0 to 1 scale of the values: with a scale of 255, a channel
        // from 0.2 to 0.4 is written as 51-102.
        for (int c = 0; c < 3; ++c) {
            ranges << Fixed(e.lo[c] * reading->scale, 0) + QLatin1Char('-') +
                          Fixed(e.hi[c] * reading->scale, 0);
        }
        lines << QStringLiteral("anti-ringing %1: %2 %3 %4 into %5")
                     .arg(Fixed(e.antiringStrength, 2), Fixed(e.before[0] * reading->scale, 1),
                          Fixed(e.before[1] * reading->scale, 1),
                          Fixed(e.before[2] * reading->scale, 1), ranges.join(QLatin1Char(' ')));
    }
    if (m_Compared.difference) {
        // The pixel is the difference of the two: no method's value to check it against.
        lines << QStringLiteral("on screen (the difference) %1  %2  %3")
                     .arg(m_Compared.shown[0])
                     .arg(m_Compared.shown[1])
                     .arg(m_Compared.shown[2]);
    } else {
        lines << QStringLiteral("on screen %1  %2  %3")
                         .arg(reading->rendered[0])
                         .arg(reading->rendered[1])
                         .arg(reading->rendered[2]) +
                     ProbeTapText::ViewAlpha(*reading);
        const int differs = CViewProbe::Disagreement(*reading);
        // A difference equal to the tolerance is still accepted. paintEvent finds the added line
        // by its first word, "GPU", and draws it bold in red.
        if (differs > CViewProbe::Tolerance(*reading)) {
            lines << QStringLiteral("GPU differs from the CPU by %1 levels").arg(differs);
        }
    }
    const ProbeReading* a = IsComparing() ? ReadingOf(m_Compared.methodA) : nullptr;
    const ProbeReading* b = IsComparing() ? ReadingOf(m_Compared.methodB) : nullptr;
    // Both methods need a reading, as the line sets their values side by side. paintEvent expects
    // it here and knows it by a start of "A ".
    if (a != nullptr && b != nullptr) {
        lines << CompareText::ProbePair(Unorm8(a->explanation.value), Unorm8(b->explanation.value));
    }
    // One line for each reading, in the vector's order and at the end of the list; paintEvent
    // walks the readings in the same order to draw them. If A and B are the same method, its line
    // is marked (A), as A is tested first.
    for (const ProbeReading& other : m_Readings) {
        const QString mark = other.method == m_Compared.methodA   ? QStringLiteral(" (A)")
                             : other.method == m_Compared.methodB ? QStringLiteral(" (B)")
                                                                  : QString();
        // A mipmapped value is the driver's; the CPU's would be the unfiltered one.
        lines << QStringLiteral("%1%2: %3")
                     .arg(Caption(other.method), mark,
                          other.mipmapped ? QStringLiteral("mipmapped")
                                          : Levels(other.explanation.value, 1, other.scale));
    }
    return lines;
}

// Cuts the middle `side` x `side` cells out of a larger grid and numbers them from 0 again. With
// 12 columns and a side of 8, left is (12 - 8) / 2 = 2, so grid columns 2 to 9 become 0 to 7. With
// 9 columns left is 0 and the last column is dropped. The texels' own column and row stay
// unchanged, so the headers still name the right ones.
CReferenceRenderer::Explanation CProbePanel::Central(const CReferenceRenderer::Explanation& e,
                                                     int side) {
    int columns = 0;
    int rows = 0;
    // The grid's size is not stored with the taps, so it is taken from the highest grid position
    // plus one.
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        columns = std::max(columns, tap.gridX + 1);
        rows = std::max(rows, tap.gridY + 1);
    }
    // A grid smaller than `side` would give a negative start; held at 0, it is returned whole.
    const int left = std::max(0, (columns - side) / 2);
    const int top = std::max(0, (rows - side) / 2);
    CReferenceRenderer::Explanation central = e;
    central.taps.clear();
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        if (tap.gridX >= left && tap.gridX < left + side && tap.gridY >= top &&
            tap.gridY < top + side) {
            CReferenceRenderer::Tap shown = tap;
            shown.gridX -= left;
            shown.gridY -= top;
            central.taps.push_back(shown);
        }
    }
    return central;
}

QStringList CProbePanel::TapCells() const {
    const ProbeReading* reading = CurrentReading();
    return reading != nullptr ? ProbeTapText::Cells(*reading) : QStringList();
}

QString CProbePanel::TapList() const {
    const ProbeReading* reading = CurrentReading();
    // Leaving on an empty list also protects the front() below, which needs at least one tap.
    if (reading == nullptr || reading->explanation.taps.empty()) {
        return QString();
    }
    // A polar kernel's taps carry their distance from the point.
    const bool polar = reading->explanation.taps.front().distance >= 0.0;
    // The heading and the rows both follow `polar`, so the distance column appears in both or in
    // neither. The first tap decides for the whole list.
    QString text = QStringLiteral("# %1 at view pixel %2, %3: column row %4weight red green blue\n")
                       .arg(Caption(reading->method))
                       .arg(reading->pixelX)
                       .arg(reading->pixelY)
                       .arg(polar ? QStringLiteral("distance ") : QString());
    for (const CReferenceRenderer::Tap& tap : reading->explanation.taps) {
        text +=
            QStringLiteral("%1\t%2\t%3%4\t%5\t%6\t%7\n")
                .arg(tap.column)
                .arg(tap.row)
                .arg(polar ? QString::number(tap.distance, 'g', 7) + QLatin1Char('\t') : QString())
                .arg(QString::number(tap.weight, 'g', 7))
                .arg(qRound(tap.value[0] * 255))
                .arg(qRound(tap.value[1] * 255))
                .arg(qRound(tap.value[2] * 255));
    }
    return text;
}

void CProbePanel::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy All Taps"));
    copy->setObjectName(QStringLiteral("copyTaps"));
    // Taken before the menu opens: exec runs an event loop in which a probe following the pointer
    // may replace the readings. The text copied is the one that belonged to the moment of the
    // click.
    const QString taps = TapList();
    copy->setEnabled(!taps.isEmpty());
    // A menu closed without a choice returns null, which differs from `copy`, so the clipboard
    // keeps its content.
    if (menu.exec(event->globalPos()) == copy) {
        QGuiApplication::clipboard()->setText(taps);
    }
}

// The larger of the grid's column and row counts, so a 4 x 3 grid gives 4. Without taps it is 0,
// which callers that lay out cells have to allow for.
int CProbePanel::GridSide(const CReferenceRenderer::Explanation& e) {
    int side = 0;
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        side = std::max({side, tap.gridX + 1, tap.gridY + 1});
    }
    return side;
}

QString CProbePanel::SummaryLine(const CReferenceRenderer::Explanation& e) {
    int firstColumn = e.taps.front().column;
    int lastColumn = firstColumn;
    int firstRow = e.taps.front().row;
    int lastRow = firstRow;
    double negative = 0.0;
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        firstColumn = std::min(firstColumn, tap.column);
        lastColumn = std::max(lastColumn, tap.column);
        firstRow = std::min(firstRow, tap.row);
        lastRow = std::max(lastRow, tap.row);
        negative += std::min(0.0, tap.weight);
    }
    const int side = GridSide(e);
    return QStringLiteral("%1 x %2 taps, columns %3-%4, rows %5-%6, negative %7")
        .arg(side)
        .arg(side)
        .arg(firstColumn)
        .arg(lastColumn)
        .arg(firstRow)
        .arg(lastRow)
        .arg(Fixed(negative, 4));
}

void CProbePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(160, 160, 160));
    // A one-pixel pen draws the right and bottom edges one pixel past the rectangle's size, so it
    // is shrunk by one to keep them inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const int lineHeight = 15;
    int y = 6;
    // Draws one line at the running `y` and moves `y` down by 15, so the order of the calls is the
    // order on the panel. It leaves its font and pen set on the painter.
    const auto line = [&](const QString& text, const QColor& colour, bool bold = false) {
        QFont lineFont = font;
        lineFont.setBold(bold);
        painter.setFont(lineFont);
        painter.setPen(colour);
        painter.drawText(QRect(8, y, width() - 16, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        y += lineHeight;
    };
    const ProbeReading* reading = CurrentReading();
    const QStringList lines = Lines();
    // Without a reading Lines returns a single entry, the frame note or the hint, and the fixed
    // indexes below would run past it.
    if (reading == nullptr) {
        line(lines.front(), kFaint);
        return;
    }
    // The heading and position lines.
    line(lines[0], m_bPinned ? kNegative : kFaint);
    line(lines[1], kText, true);
    line(lines[2], kText);
    line(lines[3], kText);
    // Four lines of 15 from y = 6 end at 66, so this gap starts the grid's part at 70.
    y += 4;

    // The taps as the grid the kernel weighs.
    const CReferenceRenderer::Explanation& e = reading->explanation;
    // A reading without taps counts as side 1: PaintGrid then draws no cell but still moves `y` on
    // by one row.
    const int side = std::max(1, GridSide(e));
    int index = 4;
    // The grid painters derive their small fonts from the painter's current one, so the plain font
    // is put back in case the last line was bold.
    painter.setFont(font);
    if (side > kLargestWideGrid) {
        line(lines[index++], kText);
        line(lines[index++], kFaint);
        const CReferenceRenderer::Explanation central = Central(e, kLargestWideGrid);
        // The side is measured again on the cut-out grid, since PaintWideGrid sizes its cells for
        // the taps it is given.
        y = PaintWideGrid(painter, central, GridSide(central), y + 2);
    } else if (side > kLargestFullGrid) {
        line(lines[index++], kText);
        y = PaintWideGrid(painter, e, side, y + 2);
    } else {
        y = PaintGrid(painter, *reading, side, y);
    }
    if (e.taps.empty()) {
        y += 4;
    }
    // The result, anti-ringing's part in it, on screen, the GPU check, then every method.
    line(lines[index++], kText);
    // Lines adds this entry under conditions of its own, which are not repeated here; the opening
    // words tell whether it is present. Rewording it in Lines without changing this test would
    // draw the entry in the next one's place.
    if (index < lines.size() && lines[index].startsWith(QStringLiteral("anti-ringing"))) {
        line(lines[index++], kText);
    }
    line(lines[index++], kText);
    if (index < lines.size() && lines[index].startsWith(QStringLiteral("GPU"))) {
        line(lines[index++], kNegative, true);
    }
    if (index < lines.size() && lines[index].startsWith(QStringLiteral("A "))) {
        line(lines[index++], kText, true);  // A's and B's values side by side
    }
    y += 4;
    // Indexes without a bounds test, relying on Lines to have added an entry for each reading.
    for (const ProbeReading& other : m_Readings) {
        line(lines[index++], kText, other.method == reading->method);
    }
}

// Fits `side` cells beside the row numbers and centres them in what is left; `side` must not be 0,
// as it divides. In a panel 400 wide, side 8 gives (400 - 16 - 28) / 8 = 44 per cell, and left is
// 28 + (400 - 28 - 352) / 2 = 38. Past 6 rows the cells get lower, so 8 rows take 240 pixels where
// 6 take 216.
CProbePanel::CellPlace CProbePanel::WideCell(int side) const {
    CellPlace place;
    place.width = std::min(60, (width() - 16 - kRowHeaderWidth) / side);
    place.height = side > 6 ? 30 : 36;
    place.left = kRowHeaderWidth + (width() - kRowHeaderWidth - side * place.width) / 2;
    return place;
}

// Takes the size down a pixel at a time until the text fits, but stops at 7, where it may still
// overrun. The font must have its size set in pixels: pixelSize() is -1 for one set in points, and
// the loop would not run.
QFont CProbePanel::CellFont(QFont font, const QString& text, int room) {
    while (font.pixelSize() > 7 && QFontMetrics(font).horizontalAdvance(text) > room) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    return font;
}

int CProbePanel::PaintGrid(QPainter& painter, const ProbeReading& reading, int side, int y) const {
    const CReferenceRenderer::Explanation& e = reading.explanation;
    const bool linearLight = reading.linearLight;
    // The 2 is the gap between cells and the 6 the text's margin: the cell drawn is kCellRoom + 6
    // wide, which leaves CellFont exactly kCellRoom for the values.
    const int cellWidth = kCellRoom + 2 + 6;
    const int cellHeight = 44;
    const int gridLeft = (width() - side * cellWidth) / 2;
    QFont small = painter.font();
    small.setPixelSize(10);
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        const QRect cell(gridLeft + tap.gridX * cellWidth, y + tap.gridY * cellHeight,
                         cellWidth - 2, cellHeight - 2);
        // Negative as far as the four decimals shown can tell; a rounding residue is not a lobe.
        const bool negative = tap.weight < -0.00005;
        // Linear-light values are encoded again so that the cell has the colour seen in the
        // picture: a linear 0.5 becomes about 188, not 128. The clamp keeps values outside 0 to 1
        // within what QColor accepts.
        const auto shown = [&tap, linearLight](int c) {
            const double value = linearLight ? kernels::LinearToSrgb(tap.value[c]) : tap.value[c];
            return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255);
        };
        painter.fillRect(cell, QColor(shown(0), shown(1), shown(2)));
        // The nearly opaque white leaves a two-pixel rim in the texel's full colour and a faint
        // tint inside, so dark text stays readable on a dark texel.
        painter.fillRect(cell.adjusted(2, 2, -2, -2), QColor(255, 255, 255, 225));
        painter.setPen(QPen(negative ? kNegative : QColor(150, 150, 150), negative ? 2 : 1));
        painter.drawRect(cell);
        const QString values = ProbeTapText::Values(reading, tap);
        // 16-bit values take a smaller face where they would not fit the cell.
        painter.setFont(CellFont(small, values, cell.width() - 6));
        painter.setPen(kText);
        painter.drawText(cell.adjusted(4, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("(%1, %2)\n%3").arg(tap.column).arg(tap.row).arg(values));
        // The values may have been drawn in a smaller face; the weight goes back to the common
        // size.
        painter.setFont(small);
        painter.setPen(negative ? kNegative : kText);
        painter.drawText(cell.adjusted(4, 0, -2, -3), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("w %1").arg(Fixed(tap.weight, 4)));
    }
    return y + side * cellHeight + 6;
}

// `y` is the top of the column numbers, and the return value is where the next line may start. The
// taps' grid positions have to run from 0 to side - 1, which is why a larger grid passes through
// Central first.
int CProbePanel::PaintWideGrid(QPainter& painter, const CReferenceRenderer::Explanation& e,
                               int side, int y) const {
    const CellPlace place = WideCell(side);
    const int top = y + kColumnHeaderHeight;
    QFont small = painter.font();
    small.setBold(false);
    small.setPixelSize(side > 6 ? 9 : 10);
    painter.setFont(small);
    // The texels' columns above the grid and their rows left of it.
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        painter.setPen(kFaint);
        // The taps of the first grid row supply the column numbers and those of the first grid
        // column the row numbers, so each number is written once.
        if (tap.gridY == 0) {
            painter.drawText(QRect(place.left + tap.gridX * place.width, y, place.width - 2,
                                   kColumnHeaderHeight),
                             Qt::AlignHCenter | Qt::AlignVCenter, QString::number(tap.column));
        }
        if (tap.gridX == 0) {
            painter.drawText(QRect(place.left - kRowHeaderWidth, top + tap.gridY * place.height,
                                   kRowHeaderWidth - 3, place.height - 2),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(tap.row));
        }
    }
    // Each cell shows its texel's colour in a band at the top; the value where the cell is
    // wide enough for it, and the weight.
    const bool values = side <= 6;
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        const QRect cell(place.left + tap.gridX * place.width, top + tap.gridY * place.height,
                         place.width - 2, place.height - 2);
        // Negative as far as the decimals shown can tell.
        const int decimals = side > 6 ? 3 : 4;
        // Half a unit of the last decimal shown: with three decimals the limit is -0.0005, so
        // -0.0004, printed as 0.000, is not marked red, while -0.0006, printed as -0.001, is.
        const bool negative = tap.weight < -0.5 * std::pow(10.0, -decimals);
        const QColor colour(qRound(tap.value[0] * 255), qRound(tap.value[1] * 255),
                            qRound(tap.value[2] * 255));
        // A polar kernel's square holds texels past its disc, which weigh nothing: greyed.
        painter.fillRect(cell, tap.outsideDisc ? QColor(222, 222, 222) : QColor(255, 255, 255));
        // The text drawn at the top of a cell starts 5 pixels down to stay clear of this band.
        painter.fillRect(QRect(cell.left(), cell.top(), cell.width(), 5), colour);
        painter.setPen(QPen(negative ? kNegative : QColor(150, 150, 150), negative ? 2 : 1));
        painter.drawRect(cell);
        if (values) {
            // A grey texel by its one level; a coloured one by all three, a size smaller.
            const bool grey = colour.red() == colour.green() && colour.green() == colour.blue();
            QFont valueFont = small;
            valueFont.setPixelSize(grey ? 10 : 9);
            painter.setFont(valueFont);
            painter.setPen(kText);
            painter.drawText(cell.adjusted(1, 5, -1, 0), Qt::AlignHCenter | Qt::AlignTop,
                             grey ? QString::number(colour.red())
                                  : QStringLiteral("%1 %2 %3")
                                        .arg(colour.red())
                                        .arg(colour.green())
                                        .arg(colour.blue()));
            painter.setFont(small);
        } else if (tap.distance >= 0.0) {
            // A polar tap's distance from the point, above its weight.
            painter.setPen(kFaint);
            painter.drawText(cell.adjusted(1, 5, -1, 0), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("d %1").arg(Fixed(tap.distance, 2)));
        }
        // Grey wins over red here, so a texel outside the disc is not taken for a negative lobe.
        painter.setPen(tap.outsideDisc ? kFaint : negative ? kNegative : kText);
        // With a value or distance above it the weight goes to the bottom edge; alone, it is
        // centred in the space under the colour band.
        const bool below = values || tap.distance >= 0.0;
        painter.drawText(cell.adjusted(1, below ? 0 : 5, -1, -2),
                         Qt::AlignHCenter | (below ? Qt::AlignBottom : Qt::AlignVCenter),
                         Fixed(tap.weight, decimals));
    }
    // The same gap of 6 that PaintGrid leaves, so paintEvent goes on alike after both. A side of 8
    // takes 13 + 8 * 30 + 6 = 259 pixels from `y`.
    return top + side * place.height + 6;
}
