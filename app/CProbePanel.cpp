#include "CProbePanel.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "CViewProbe.h"
#include "CompareText.h"
#include "InterpolationType.h"

namespace {

const QColor kText(20, 20, 20);
const QColor kNegative(200, 0, 0);
const QColor kFaint(110, 110, 110);

QString Fixed(double value, int decimals) {
    // No "-0.00" for a value that rounds to zero.
    const double rounded = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    return QString::number(rounded == 0.0 ? 0.0 : rounded, 'f', decimals);
}

QString Levels(const CReferenceRenderer::Rgb& value, int decimals) {
    return QStringLiteral("%1  %2  %3")
        .arg(Fixed(value[0] * 255.0, decimals), Fixed(value[1] * 255.0, decimals),
             Fixed(value[2] * 255.0, decimals));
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

}  // namespace

CProbePanel::CProbePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("probePanel"));
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CProbePanel::Show(std::vector<ProbeReading> readings, int current, bool pinned,
                       const ProbeComparison& compared) {
    m_Readings = std::move(readings);
    m_nCurrent = current;
    m_bPinned = pinned;
    m_Compared = compared;
    update();
}

void CProbePanel::Clear() {
    m_Readings.clear();
    m_nCurrent = -1;
    m_bPinned = false;
    m_Compared = {};
    update();
}

const ProbeReading* CProbePanel::CurrentReading() const {
    return ReadingOf(m_nCurrent);
}

const ProbeReading* CProbePanel::ReadingOf(int method) const {
    for (const ProbeReading& reading : m_Readings) {
        if (reading.method == method) {
            return &reading;
        }
    }
    return nullptr;
}

QStringList CProbePanel::Lines() const {
    QStringList lines;
    const ProbeReading* reading = CurrentReading();
    if (reading == nullptr) {
        lines << QStringLiteral("Probe: point at a view; click or P pins it");
        return lines;
    }
    const CReferenceRenderer::Explanation& e = reading->explanation;
    lines << (m_bPinned ? QStringLiteral("Probe pinned (P or Escape releases)")
                        : QStringLiteral("Probe following the pointer (click or P pins)"));
    lines << Caption(reading->method);
    lines << QStringLiteral("view pixel %1, %2   point %3, %4")
                 .arg(reading->pixelX)
                 .arg(reading->pixelY)
                 .arg(Fixed(e.x, 2), Fixed(e.y, 2));
    if (reading->outside) {
        lines << QStringLiteral("past the picture's edge: the view shows grey");
    } else {
        lines << QStringLiteral("base texel %1, %2   fraction %3, %4")
                     .arg(e.baseColumn)
                     .arg(e.baseRow)
                     .arg(Fixed(e.a, 3), Fixed(e.b, 3));
    }
    lines << QStringLiteral("result %1").arg(Levels(e.value, 2));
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
                     .arg(reading->rendered[2]);
        const int differs = CViewProbe::Disagreement(*reading);
        if (differs > CViewProbe::Tolerance(reading->method)) {
            lines << QStringLiteral("GPU differs from the CPU by %1 levels").arg(differs);
        }
    }
    const ProbeReading* a = IsComparing() ? ReadingOf(m_Compared.methodA) : nullptr;
    const ProbeReading* b = IsComparing() ? ReadingOf(m_Compared.methodB) : nullptr;
    if (a != nullptr && b != nullptr) {
        lines << CompareText::ProbePair(Unorm8(a->explanation.value), Unorm8(b->explanation.value));
    }
    for (const ProbeReading& other : m_Readings) {
        const QString mark = other.method == m_Compared.methodA   ? QStringLiteral(" (A)")
                             : other.method == m_Compared.methodB ? QStringLiteral(" (B)")
                                                                  : QString();
        lines << QStringLiteral("%1%2: %3")
                     .arg(Caption(other.method), mark, Levels(other.explanation.value, 1));
    }
    return lines;
}

void CProbePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const int lineHeight = 15;
    int y = 6;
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
    if (reading == nullptr) {
        line(lines.front(), kFaint);
        return;
    }
    // The heading and position lines.
    line(lines[0], m_bPinned ? kNegative : kFaint);
    line(lines[1], kText, true);
    line(lines[2], kText);
    line(lines[3], kText);
    y += 4;

    // The taps as the grid the kernel weighs.
    const CReferenceRenderer::Explanation& e = reading->explanation;
    const int side = e.taps.size() == 16 ? 4 : e.taps.size() == 4 ? 2 : 1;
    const int cellWidth = 90;
    const int cellHeight = 44;
    const int gridLeft = (width() - side * cellWidth) / 2;
    QFont small = font;
    small.setPixelSize(10);
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        const QRect cell(gridLeft + tap.gridX * cellWidth, y + tap.gridY * cellHeight,
                         cellWidth - 2, cellHeight - 2);
        // Negative as far as the four decimals shown can tell; a rounding residue is not a lobe.
        const bool negative = tap.weight < -0.00005;
        painter.fillRect(cell, QColor(qRound(tap.value[0] * 255), qRound(tap.value[1] * 255),
                                      qRound(tap.value[2] * 255)));
        painter.fillRect(cell.adjusted(2, 2, -2, -2), QColor(255, 255, 255, 225));
        painter.setPen(QPen(negative ? kNegative : QColor(150, 150, 150), negative ? 2 : 1));
        painter.drawRect(cell);
        painter.setFont(small);
        painter.setPen(kText);
        painter.drawText(cell.adjusted(4, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("(%1, %2)\n%3 %4 %5")
                             .arg(tap.column)
                             .arg(tap.row)
                             .arg(qRound(tap.value[0] * 255))
                             .arg(qRound(tap.value[1] * 255))
                             .arg(qRound(tap.value[2] * 255)));
        painter.setPen(negative ? kNegative : kText);
        painter.drawText(cell.adjusted(4, 0, -2, -3), Qt::AlignLeft | Qt::AlignBottom,
                         QStringLiteral("w %1").arg(Fixed(tap.weight, 4)));
    }
    y += side * cellHeight + 6;
    if (e.taps.empty()) {
        y += 4;
    }
    // The result, on screen, the GPU check, then every method.
    int index = 4;
    line(lines[index++], kText);
    line(lines[index++], kText);
    if (index < lines.size() && lines[index].startsWith(QStringLiteral("GPU"))) {
        line(lines[index++], kNegative, true);
    }
    if (index < lines.size() && lines[index].startsWith(QStringLiteral("A "))) {
        line(lines[index++], kText, true);  // A's and B's values side by side
    }
    y += 4;
    for (const ProbeReading& other : m_Readings) {
        line(lines[index++], kText, other.method == reading->method);
    }
}
