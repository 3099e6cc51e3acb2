#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class CCurveArea;
class CInterpolationCurve;
class CViewLayout;

// All In One's curve follows the tile under the pointer, else Tile 1, and its caption line
// names that tile ("Tile 3: Lanczos 3"); a single view leaves the curve to the layout.
class CCurveTile {
public:
    CCurveTile(const CViewLayout& layout, CInterpolationCurve& curve);

    // Told with every status update: the pointer in render-area pixels, y downward.
    void Follow(std::optional<QPoint> pointer, CCurveArea& area);

    // The caption of the tile shown: "Tile N: " and the tile's method.
    static QString Heading(int tileIndex, const QString& caption);

private:
    const CViewLayout& m_Layout;
    CInterpolationCurve& m_Curve;
    // The tile shown while in All In One, -1 outside it.
    int m_nShown = -1;
};
