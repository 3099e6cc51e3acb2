/*
 * Reads the two text fields of a go-to request and applies the result to a navigator. Parse stops
 * at the first bad field and returns nothing; a blank field leaves its member unset, and ApplyTo
 * skips it. `why` is written only on failure and must then point to a string.
 */
#include "GoToTarget.h"

#include <QRegularExpression>

#include "ZoomNavigator.h"

std::optional<GoToTarget> GoToTarget::Parse(const QString& zoom, const QString& texel, int width,
                                            int height, QString* why) {
    GoToTarget target;
    const QString zoomText = zoom.trimmed();
    if (!zoomText.isEmpty()) {
        // Takes "16", "16x" and ".5 X", but not "16." or a sign.
        static const QRegularExpression factor(QStringLiteral("^([0-9]*\\.?[0-9]+)\\s*[xX]?$"));
        const QRegularExpressionMatch match = factor.match(zoomText);
        const double value = match.hasMatch() ? match.captured(1).toDouble() : 0.0;
        if (!(value > 0.0)) {
            *why = QStringLiteral("The zoom is a factor above 0, such as 16x");
            return std::nullopt;
        }
        target.pixelsPerTexel = value;
    }
    const QString texelText = texel.trimmed();
    if (!texelText.isEmpty()) {
        static const QRegularExpression pair(
            QStringLiteral("^([0-9]+)(?:\\s*,\\s*|\\s+)([0-9]+)$"));
        const QRegularExpressionMatch match = pair.match(texelText);
        bool columnOk = false;
        bool rowOk = false;
        // toInt reports failure for a number too large for int. The pattern admits no minus, so
        // only the upper bounds need a check.
        const int column = match.hasMatch() ? match.captured(1).toInt(&columnOk) : -1;
        const int row = match.hasMatch() ? match.captured(2).toInt(&rowOk) : -1;
        if (!columnOk || !rowOk || column >= width || row >= height) {
            *why = QStringLiteral(
                       "The texel is a column from 0 to %1 and a row from 0 to %2, "
                       "such as 10, 20")
                       .arg(width - 1)
                       .arg(height - 1);
            return std::nullopt;
        }
        target.texel = QPoint(column, row);
    }
    return target;
}

void GoToTarget::ApplyTo(ZoomNavigator& navigator) const {
    if (pixelsPerTexel) {
        navigator.SetPixelsPerTexel(*pixelsPerTexel);
    }
    if (texel) {
        const RegionGeometry& geometry = navigator.Geometry();
        // Adding 0.5 aims at the texel's middle, and rows count downwards while the navigator's
        // second coordinate grows upwards. In a 100 x 50 picture, texel 10, 20 becomes 0.105,
        // 0.59.
        navigator.CentreOn((texel->x() + 0.5) / geometry.PictureWidth(),
                           1.0 - (texel->y() + 0.5) / geometry.PictureHeight());
    }
}
