/*
 * Turns a StatusInfo into the text of the status line. Format joins the region's part and the
 * pointer's part and decides between one line and two; an empty part tells it to leave out the
 * separator as well. The functions work on their arguments alone. Straight serves the step before:
 * CStatusProbe uses it to undo the premultiplication of a texel before the texel is printed.
 */
#include "CStatusText.h"

#include <algorithm>
#include <cmath>

#include "CompareText.h"
#include "RegionGeometry.h"

namespace {

QString Rgb(const StatusInfo::Rgb& rgb) {
    return QStringLiteral("R %1 G %2 B %3").arg(rgb[0]).arg(rgb[1]).arg(rgb[2]);
}

QString Pixels(double value) {
    return QString::number(value, 'f', 1);
}

}  // namespace

// Gives three significant digits and drops trailing zeros. 2.5 has magnitude 0, so two decimals
// give "2.50" and then "2.5x"; 0.125 has magnitude -1 and keeps three decimals. From 100 up there
// are none, and 1234 is written in full as "1234x".
QString CStatusText::ZoomFactor(double pixelsPerTexel) {
    // Written as a negation so that NaN is caught along with zero and negative values, none of
    // which has a usable logarithm.
    if (!(pixelsPerTexel > 0) || !std::isfinite(pixelsPerTexel)) {
        return QStringLiteral("-");
    }
    const int magnitude = static_cast<int>(std::floor(std::log10(pixelsPerTexel)));
    const int decimals = std::max(0, 2 - magnitude);
    QString text = QString::number(pixelsPerTexel, 'f', decimals);
    // Zeros are cut only behind a decimal point; otherwise "100" would shrink to "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        // "2.00" has become "2." by now.
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text + QLatin1Char('x');
}

// columns is the width in characters; 0 or less means it is unknown, and the text is then not
// wrapped.
QString CStatusText::Format(const StatusInfo& info, int columns) {
    const QString region = RegionPart(info);
    const QString pointer = PointerPart(info);
    // The comparison's figures occupy the second line, so the pointer's part stays on the first
    // however long it gets.
    if (info.comparing) {
        return (pointer.isEmpty() ? region : region + QStringLiteral("   ") + pointer) +
               QLatin1Char('\n') +
               (info.referenceFigures.isEmpty()
                    ? CompareText::Figures(info.methodA, info.methodB, info.compare,
                                           info.comparedPixels)
                    : CompareText::ReferenceFigures(info.methodA, info.methodB,
                                                    info.referenceFigures));
    }
    if (pointer.isEmpty()) {
        return region;
    }
    // A region of 50 characters and a pointer part of 40 make 93 with the separator: one line at
    // 100 columns, two at 80.
    const QString line = region + QStringLiteral("   ") + pointer;
    // The second line is free: what lies under the pointer goes there rather than past the end.
    return columns > 0 && line.size() > columns ? region + QLatin1Char('\n') + pointer : line;
}

QString CStatusText::RegionPart(const StatusInfo& info) {
    QString text = QStringLiteral("Zoom %1   Region %2, %3, %4 x %5 px")
                       .arg(ZoomFactor(info.pixelsPerTexel), Pixels(info.left), Pixels(info.top),
                            Pixels(info.width), Pixels(info.height));
    const QString minified = Minification(info.minification, info.prefiltered);
    if (!minified.isEmpty()) {
        text += QStringLiteral("   ") + minified;
    }
    // A negative count means there is none to tell; zero is printed.
    if (info.clippedPixels >= 0) {
        text += QStringLiteral("   Clipped %1 px").arg(info.clippedPixels);
    }
    if (!info.draft.isEmpty()) {
        text += QStringLiteral("   ") + info.draft;
    }
    return text;
}

// Empty when the pointer is over no view. Otherwise the texel comes first and the view's pixel
// second, each with its own wording for a failed read.
QString CStatusText::PointerPart(const StatusInfo& info) {
    if (!info.overView) {
        return {};
    }
    if (info.onFrame) {
        return QStringLiteral("frame");
    }
    QString text = QStringLiteral("%1:").arg(info.method);
    if (info.onPicture) {
        text += QStringLiteral(" texel %1, %2").arg(info.column).arg(info.row);
        if (!info.texelKnown) {
            text += QStringLiteral(" (value unreadable)");
        } else if (info.alpha && info.texelAlpha == 0) {
            text += QStringLiteral(" = A 0");  // no colour to tell
        } else {
            text += QStringLiteral(" = ") + Rgb(info.texel);
            if (info.alpha) {
                text += QStringLiteral(" A %1").arg(info.texelAlpha);
            }
        }
    } else {
        text += QStringLiteral(" outside the picture");
    }
    // Told outside the picture too, where the view still shows something.
    text += info.viewKnown ? QStringLiteral(", view shows ") + Rgb(info.view)
                           : QStringLiteral(", view unreadable");
    if (info.viewKnown && info.viewAlphaKnown) {
        text += QStringLiteral(" A %1").arg(info.viewAlpha);
    }
    // The depth is mentioned only if at least one value was read.
    if (info.wide && (info.texelKnown || info.viewKnown)) {
        text += QStringLiteral(" (16-bit)");
    }
    return text;
}

// Divides the colour by its alpha and scales both from 0..65535 to 0..scale. With scale 255, the
// texel 16384, 8192, 0 with alpha 32768 gives R 128 G 64 B 0 and alpha 128.
StatusInfo::Rgb CStatusText::Straight(const std::array<std::uint16_t, 4>& premultiplied, int scale,
                                      int* alpha) {
    // The division uses this unrounded alpha, not the scaled one, so the colour does not inherit
    // its rounding.
    const double a = premultiplied[3];
    *alpha = static_cast<int>(std::lround(a * scale / 65535.0));
    StatusInfo::Rgb rgb{};
    for (int c = 0; c < 3; ++c) {
        // Alpha 0 would divide by zero and yields black. The cap keeps a colour stored above its
        // alpha within scale.
        const double straight = a > 0.0 ? std::min(1.0, premultiplied[c] / a) : 0.0;
        rgb[static_cast<std::size_t>(c)] = static_cast<int>(std::lround(straight * scale));
    }
    return rgb;
}

// Empty when the view does not shrink the picture or the ratio is not finite, which RegionPart
// takes as nothing to add. A ratio of 2.34 reads "minified 2.3x".
QString CStatusText::Minification(double texelsPerPixel, bool prefiltered) {
    if (!std::isfinite(texelsPerPixel) || !RegionGeometry::Minifies(texelsPerPixel)) {
        return QString();
    }
    return QStringLiteral("minified %1x").arg(QString::number(texelsPerPixel, 'f', 1)) +
           (prefiltered ? QStringLiteral(" (prefiltered)") : QString());
}

QString CStatusText::WindowTitle(const QString& pictureName, int width, int height) {
    return QStringLiteral("%1 - %2 x %3 - Texelscope").arg(pictureName).arg(width).arg(height);
}
