/*
 * Turns comparison settings and measurements into the strings the window shows. The functions keep
 * no state and work from their arguments alone; captions and ready-made figures go in as they
 * stand, while numbers get their format here.
 */
#include "CompareText.h"

#include <cmath>

#include "CompareImages.h"
#include "InterpolationType.h"

namespace CompareText {

namespace {

// 5 gives "+5", 0 gives "0" and -3 gives "-3": QString::number writes the minus itself.
QString Signed(int value) {
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

}  // namespace

QString Figures(const QString& a, const QString& b, const std::optional<CompareStats>& stats,
                std::int64_t pixels) {
    QString text = QStringLiteral("A %1, B %2: ").arg(a, b);
    if (!stats) {
        return text + QStringLiteral("measuring the whole view...");
    }
    // Equal views have no error to divide by, which makes the PSNR infinite; it gets words instead
    // of a number.
    const QString psnr = std::isfinite(stats->psnr)
                             ? QStringLiteral("%1 dB").arg(QString::number(stats->psnr, 'f', 2))
                             : QStringLiteral("inf (the views are equal)");
    // Each arg call fills the lowest markers left, so the calls must keep the order of %1 to %5;
    // the second one fills %2 and %3 together.
    return text + QStringLiteral("max %1   mean %2   PSNR %3   differing %4 of %5 px")
                      .arg(stats->maxDifference)
                      .arg(QString::number(stats->meanAbsolute, 'f', 4), psnr)
                      .arg(stats->differingPixels)
                      .arg(pixels);
}

QString ReferenceFigures(const QString& a, const QString& b, const QString& figures) {
    // One call with three strings replaces all markers in a single pass, so a percent sign inside
    // a caption is not taken for a marker.
    return QStringLiteral("A %1, B %2: resized to the reference's size, %3").arg(a, b, figures);
}

QString ShownAt(const CompareSettings& settings, int column, int width) {
    const auto method = [](const MethodChoice& choice, char letter) {
        return QStringLiteral("%1 (%2)").arg(QString::fromStdString(choice.Caption()),
                                             QChar::fromLatin1(letter));
    };
    switch (settings.mode) {
        case CompareMode::Split:
            // The divider's own column belongs to B: with the divider at column 400, column 399 is
            // A's and 400 is B's.
            return column < CompareImages::DividerColumn(settings.divider, width)
                       ? method(settings.methodA, 'A')
                       : method(settings.methodB, 'B');
        case CompareMode::Flicker:
            return settings.showingB ? method(settings.methodB, 'B')
                                     : method(settings.methodA, 'A');
        case CompareMode::Difference:
            return settings.signedDifference
                       ? QStringLiteral("A - B x%1, grey at zero").arg(settings.gain)
                       : QStringLiteral("|A - B| x%1").arg(settings.gain);
        case CompareMode::Off:
            break;
    }
    // With the comparison off the text is empty.
    return {};
}

QString ProbePair(const Rgb& a, const Rgb& b) {
    // For a = 200 10 0 and b = 190 10 5 the line ends in "A-B +10 0 -5".
    return QStringLiteral("A %1 %2 %3   B %4 %5 %6   A-B %7 %8 %9")
        .arg(a[0])
        .arg(a[1])
        .arg(a[2])
        .arg(b[0])
        .arg(b[1])
        .arg(b[2])
        .arg(Signed(a[0] - b[0]), Signed(a[1] - b[1]), Signed(a[2] - b[2]));
}

}  // namespace CompareText
