#include "CProbeJson.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "InterpolationType.h"

namespace {

// Seven significant digits, what the single-precision arithmetic behind them carries; integers
// without a fraction.
QString Number(double value) {
    if (value == 0.0) {
        return QStringLiteral("0");  // no "-0"
    }
    return QString::number(value, 'g', 7);
}

QString Pair(double first, double second) {
    return QStringLiteral("[%1, %2]").arg(Number(first), Number(second));
}

// A colour of the texture's 0 to 1 scale on the picture's 0 to `scale` scale (255, or 65535 for
// 16 bits a channel).
QString Colour(const CReferenceRenderer::Rgb& value, double scale) {
    return QStringLiteral("[%1, %2, %3]")
        .arg(Number(double(value[0]) * scale), Number(double(value[1]) * scale),
             Number(double(value[2]) * scale));
}

// Texels hold whole levels; the float of c / scale comes back as c.
QString TexelColour(const CReferenceRenderer::Rgb& value, double scale) {
    return QStringLiteral("[%1, %2, %3]")
        .arg(std::lround(value[0] * scale))
        .arg(std::lround(value[1] * scale))
        .arg(std::lround(value[2] * scale));
}

// What a list too long to print says of the taps: how many, the grid, the texels they span,
// the sum of the negative weights and the heaviest tap.
QString TapSummary(const CReferenceRenderer::Explanation& e) {
    int columns = 0;
    int rows = 0;
    int firstColumn = e.taps.front().column;
    int lastColumn = firstColumn;
    int firstRow = e.taps.front().row;
    int lastRow = firstRow;
    double negative = 0.0;
    const CReferenceRenderer::Tap* heaviest = &e.taps.front();
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        columns = std::max(columns, tap.gridX + 1);
        rows = std::max(rows, tap.gridY + 1);
        firstColumn = std::min(firstColumn, tap.column);
        lastColumn = std::max(lastColumn, tap.column);
        firstRow = std::min(firstRow, tap.row);
        lastRow = std::max(lastRow, tap.row);
        negative += std::min(0.0, tap.weight);
        if (tap.weight > heaviest->weight) {
            heaviest = &tap;
        }
    }
    return QStringLiteral(
               "{\"count\": %1, \"grid\": [%2, %3], \"columns\": [%4, %5], \"rows\": [%6, %7], "
               "\"negative\": %8, \"heaviest\": {\"texel\": [%9, %10], \"weight\": %11}}")
        .arg(e.taps.size())
        .arg(columns)
        .arg(rows)
        .arg(firstColumn)
        .arg(lastColumn)
        .arg(firstRow)
        .arg(lastRow)
        .arg(Number(negative))
        .arg(heaviest->column)
        .arg(heaviest->row)
        .arg(Number(heaviest->weight));
}

}  // namespace

QString CProbeJson::FormatOne(const ProbeReading& reading, bool allTaps) {
    if (reading.frame) {
        // The frame line is no picture: its pixel and colour, nothing explained.
        return QStringLiteral(
                   "{\"method\": \"%1\", \"pixel\": [%2, %3], \"frame\": true, "
                   "%4\"rendered\": [%5, %6, %7]}")
            .arg(QString::fromStdString(reading.method.Name()))
            .arg(reading.pixelX)
            .arg(reading.pixelY)
            .arg(reading.scale != 255 ? QStringLiteral("\"scale\": %1, ").arg(reading.scale)
                                      : QString())
            .arg(reading.rendered[0])
            .arg(reading.rendered[1])
            .arg(reading.rendered[2]);
    }
    const CReferenceRenderer::Explanation& e = reading.explanation;
    const bool listed = allTaps || e.taps.size() <= static_cast<std::size_t>(kMaxListedTaps);
    QStringList taps;
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        if (!listed) {
            break;
        }
        // A polar kernel's taps say how far each texel lies from the point.
        const QString distance =
            tap.distance >= 0.0 ? QStringLiteral(", \"distance\": %1").arg(Number(tap.distance))
                                : QString();
        taps << QStringLiteral("{\"texel\": [%1, %2]%3, \"weight\": %4, \"value\": %5}")
                    .arg(tap.column)
                    .arg(tap.row)
                    .arg(distance)
                    // Decoded to linear light a texel holds fractions of a level.
                    .arg(Number(tap.weight), reading.linearLight
                                                 ? Colour(tap.value, reading.scale)
                                                 : TexelColour(tap.value, reading.scale));
    }
    QString text = QStringLiteral("{\"method\": \"%1\", \"pixel\": [%2, %3], \"position\": %4, ")
                       .arg(QString::fromStdString(reading.method.Name()))
                       .arg(reading.pixelX)
                       .arg(reading.pixelY)
                       .arg(Pair(e.x, e.y));
    if (reading.outside) {
        text += QStringLiteral("\"outside\": true, ");
    }
    if (reading.widenedBy > 0.0) {
        text += QStringLiteral("\"widened\": %1, ").arg(Number(reading.widenedBy));
    }
    if (reading.mipmapped) {
        text += QStringLiteral("\"mipmapped\": true, ");
    }
    if (reading.draftReduction > 1) {
        text += QStringLiteral("\"draft\": \"1/%1\", ").arg(reading.draftReduction);
    }
    if (!listed) {
        text += QStringLiteral("\"tapSummary\": %1, ").arg(TapSummary(e));
    }
    // Values of a 16-bit picture are on its own scale; 8-bit readings stay as they always were.
    if (reading.scale != 255) {
        text += QStringLiteral("\"scale\": %1, ").arg(reading.scale);
    }
    if (reading.linearLight) {
        // The taps' values are then linear light, the value encoded back.
        text += QStringLiteral("\"linearLight\": true, ");
    }
    if (e.antiring) {
        // The range the kernel's result was pulled into, and that result before and after.
        text += QStringLiteral(
                    "\"antiring\": {\"strength\": %1, \"lo\": %2, \"hi\": %3, \"before\": %4, "
                    "\"after\": %5}, ")
                    .arg(Number(e.antiringStrength), Colour(e.lo, reading.scale),
                         Colour(e.hi, reading.scale), Colour(e.before, reading.scale),
                         Colour(e.value, reading.scale));
    }
    text +=
        QStringLiteral(
            "\"texel\": [%1, %2], \"fraction\": %3, \"taps\": [%4], \"value\": %5, "
            "\"rendered\": [%6, %7, %8]")
            .arg(e.baseColumn)
            .arg(e.baseRow)
            .arg(Pair(e.a, e.b), taps.join(QStringLiteral(", ")), Colour(e.value, reading.scale))
            .arg(reading.rendered[0])
            .arg(reading.rendered[1])
            .arg(reading.rendered[2]);
    if (reading.viewAlpha) {
        // "rendered" is the view over its background; this is the view's own alpha there.
        text += QStringLiteral(", \"alpha\": %1")
                    .arg(Number(double(*reading.viewAlpha) * reading.scale));
    }
    return text + QLatin1Char('}');
}

QString CProbeJson::Format(const std::vector<ProbeReading>& readings, bool allTaps) {
    QStringList objects;
    for (const ProbeReading& reading : readings) {
        objects << FormatOne(reading, allTaps);
    }
    return QStringLiteral("[") + objects.join(QStringLiteral(",\n ")) + QStringLiteral("]\n");
}
