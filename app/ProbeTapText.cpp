/*
 * Formats a probe reading as text: Cells runs Values over the taps in order, and whether tapTexels
 * holds a tap's column and row decides between plain colour and colour with alpha.
 */
#include "ProbeTapText.h"

#include "CStatusText.h"

namespace ProbeTapText {

QString Values(const ProbeReading& reading, const CReferenceRenderer::Tap& tap) {
    const auto found = reading.tapTexels.find({tap.column, tap.row});
    if (found == reading.tapTexels.end()) {
        return QStringLiteral("%1 %2 %3")
            .arg(qRound(tap.value[0] * reading.scale))
            .arg(qRound(tap.value[1] * reading.scale))
            .arg(qRound(tap.value[2] * reading.scale));
    }
    // The texture holds the colour premultiplied; the user's texel is the straight one.
    int alpha = 0;
    const StatusInfo::Rgb rgb = CStatusText::Straight(found->second, reading.scale, &alpha);
    // At alpha 0 the premultiplied colour has nothing to be divided by, so no numbers are shown
    // for it.
    if (alpha == 0) {
        return QStringLiteral("A 0");
    }
    return QStringLiteral("%1 %2 %3 A %4").arg(rgb[0]).arg(rgb[1]).arg(rgb[2]).arg(alpha);
}

QString ViewAlpha(const ProbeReading& reading) {
    if (!reading.viewAlpha) {
        return QString();
    }
    // On a scale of 255 an alpha of 0.5 gives 127.5, which qRound makes 128.
    return QStringLiteral("  A %1").arg(qRound(*reading.viewAlpha * reading.scale));
}

QStringList Cells(const ProbeReading& reading) {
    QStringList cells;
    for (const CReferenceRenderer::Tap& tap : reading.explanation.taps) {
        cells << Values(reading, tap);
    }
    return cells;
}

}  // namespace ProbeTapText
