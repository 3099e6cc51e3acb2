/*
 * Picks the tile whose method the curve plot shows from the pointer's position, then hands its
 * kernel to the curve and its caption to the area. The index kept between calls lets leaving the
 * tiled view clear the heading just once.
 */
#include "CCurveTile.h"

#include "CCurveArea.h"
#include "CInterpolationCurve.h"
#include "CViewLayout.h"
#include "MethodChoice.h"

CCurveTile::CCurveTile(const CViewLayout& layout, CInterpolationCurve& curve)
    : m_Layout(layout), m_Curve(curve) {}

QString CCurveTile::Heading(int tileIndex, const QString& caption) {
    return QStringLiteral("Tile %1: %2").arg(tileIndex + 1).arg(caption);
}

void CCurveTile::Follow(std::optional<QPoint> pointer, CCurveArea& area) {
    const auto& views = m_Layout.Views();
    if (!m_Layout.IsAllInOne() || m_Layout.Tiles().size() < views.size() || views.empty()) {
        if (m_nShown >= 0) {
            area.SetHeading(QString());
        }
        m_nShown = -1;
        return;
    }
    // Tile 1 stands when there is no pointer or it is over none of the views. The index found
    // among the views also selects the tile, so both lists must keep the same order.
    int tile = 0;
    if (pointer) {
        const CRenderView* under = m_Layout.ViewAt(pointer->x(), pointer->y());
        for (std::size_t i = 0; i < views.size(); ++i) {
            tile = views[i] == under ? static_cast<int>(i) : tile;
        }
    }
    const MethodChoice& method = m_Layout.Tiles()[static_cast<std::size_t>(tile)];
    // Told every time: the layout sets Tile 1's curve when the tiles change.
    if (method.IsFamily()) {
        m_Curve.SetKernel(method.Description());
    } else if (method.IsFixed()) {
        m_Curve.SetCurveType(method.Type());
    }
    m_nShown = tile;
    area.SetHeading(Heading(tile, QString::fromStdString(method.Caption())));
}
