#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class ZoomNavigator;

// What "Go To" asks for: a zoom factor (view pixels per texel, as the status line gives it,
// "16x" or "16") and/or a texel's column and row from the picture's top left to centre on
// ("120, 45"). An empty field asks nothing. Widget-free.
struct GoToTarget {
    std::optional<double> pixelsPerTexel;
    std::optional<QPoint> texel;

    // The target of the two fields for a width x height picture, or none with `why` set.
    static std::optional<GoToTarget> Parse(const QString& zoom, const QString& texel, int width,
                                           int height, QString* why);
    // Zooms first, about the centre, then centres on the texel.
    void ApplyTo(ZoomNavigator& navigator) const;
};
