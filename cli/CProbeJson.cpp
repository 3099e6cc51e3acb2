#include "CProbeJson.h"

#include <QStringList>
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

// A colour of the texture's 0 to 1 scale on the picture's 0 to 255 scale.
QString Colour(const CReferenceRenderer::Rgb& value) {
    return QStringLiteral("[%1, %2, %3]")
        .arg(Number(double(value[0]) * 255.0), Number(double(value[1]) * 255.0),
             Number(double(value[2]) * 255.0));
}

// Texels of an 8-bit picture hold whole levels; the float of c / 255 comes back as c.
QString TexelColour(const CReferenceRenderer::Rgb& value) {
    return QStringLiteral("[%1, %2, %3]")
        .arg(std::lround(value[0] * 255.0))
        .arg(std::lround(value[1] * 255.0))
        .arg(std::lround(value[2] * 255.0));
}

}  // namespace

QString CProbeJson::FormatOne(const ProbeReading& reading) {
    const CReferenceRenderer::Explanation& e = reading.explanation;
    QStringList taps;
    for (const CReferenceRenderer::Tap& tap : e.taps) {
        taps << QStringLiteral("{\"texel\": [%1, %2], \"weight\": %3, \"value\": %4}")
                    .arg(tap.column)
                    .arg(tap.row)
                    // Decoded to linear light a texel holds fractions of a level.
                    .arg(Number(tap.weight),
                         reading.linearLight ? Colour(tap.value) : TexelColour(tap.value));
    }
    QString text = QStringLiteral("{\"method\": \"%1\", \"pixel\": [%2, %3], \"position\": %4, ")
                       .arg(QString::fromStdString(reading.method.Name()))
                       .arg(reading.pixelX)
                       .arg(reading.pixelY)
                       .arg(Pair(e.x, e.y));
    if (reading.outside) {
        text += QStringLiteral("\"outside\": true, ");
    }
    if (reading.linearLight) {
        // The taps' values are then linear light, the value encoded back.
        text += QStringLiteral("\"linearLight\": true, ");
    }
    text += QStringLiteral(
                "\"texel\": [%1, %2], \"fraction\": %3, \"taps\": [%4], \"value\": %5, "
                "\"rendered\": [%6, %7, %8]}")
                .arg(e.baseColumn)
                .arg(e.baseRow)
                .arg(Pair(e.a, e.b), taps.join(QStringLiteral(", ")), Colour(e.value))
                .arg(reading.rendered[0])
                .arg(reading.rendered[1])
                .arg(reading.rendered[2]);
    return text;
}

QString CProbeJson::Format(const std::vector<ProbeReading>& readings) {
    QStringList objects;
    for (const ProbeReading& reading : readings) {
        objects << FormatOne(reading);
    }
    return QStringLiteral("[") + objects.join(QStringLiteral(",\n ")) + QStringLiteral("]\n");
}
