#pragma once

#include "QuadTable.h"
#include "RegionGeometry.h"
#include "RenderAreaLayout.h"
#include "ZoomWindow.h"

// The zoom window and the ways the user changes it: the wheel, the keys and the zoom buttons
// shrink or grow it about its centre (or about a point), a left-button drag over the views pans
// it so that the picture follows the pointer, and a press or drag in the overview centres it
// there. Every change keeps square texels and the limits of RegionGeometry. All arithmetic is in
// double precision, every stored result a 32-bit float. No window is needed: the dialog feeds it
// events.
class ZoomNavigator {
public:
    static constexpr double kZoomStep = 0.025;

    enum class Cursor { Unchanged, SizeAll, Arrow, Cross };

    struct MouseState {
        bool left = false;
        bool right = false;
        bool middle = false;
        bool shift = false;
        bool control = false;
        // A drag goes on only while the left button is the one thing held.
        bool OnlyLeftButton() const { return left && !right && !middle && !shift && !control; }
    };

    struct MoveResult {
        bool repaint = false;
        Cursor cursor = Cursor::Unchanged;
    };

    // The size, in view pixels, of the view a drag pans: the whole main view, or one tile of the
    // side-by-side layout. The region spans it, so a pointer pixel is a view pixel.
    struct TileSize {
        int width = RegionGeometry::kDefaultViewWidth;
        int height = RegionGeometry::kDefaultViewHeight;
    };

    ZoomNavigator();

    // The picture's size: the window keeps its corner and width, takes the height that follows,
    // and is brought back within the limits.
    void SetPicture(int width, int height);
    // The main view the height is worked out for (800 x 600 unless the headless renderer draws
    // another size).
    void SetViewSize(int width, int height);
    // The window's render area: its main view's size, and where the overview is clicked.
    void SetArea(const RenderAreaLayout& area);
    const RenderAreaLayout& Area() const { return m_Area; }
    const RegionGeometry& Geometry() const { return m_Geometry; }

    // The start-up region, shaped for the picture.
    void Reset();
    // The whole picture, centred.
    void Fit();
    // Exactly this window, as given (tests and the headless comparison set it so).
    void SetZoomWindow(const ZoomWindow& zoom);
    // A region from its lower-left corner and width; the height follows and the limits hold.
    void SetRegion(double x, double y, float width);
    const ZoomWindow& Zoom() const { return m_Zoom; }
    const QuadTable& ZoomQuad() const { return m_ZoomQuad; }

    // Zooms in for step >= 0, out for step < 0, about the centre; only the sign counts.
    void ZoomBy(float step);
    // The same about a point of the view given as fractions across it from its lower-left
    // corner: the picture point under it stays put where the limits allow.
    void ZoomAbout(float step, double fractionX, double fractionY);
    // Zooms by `factor` (above 1 in, below 1 out) about a point given as fractions across the view,
    // which stays put where the limits allow.
    void ZoomTimes(double factor, double fractionX, double fractionY);
    // The zoom at which one texel spans `pixelsPerTexel` pixels of the main view, about the
    // centre, within the limits.
    void SetPixelsPerTexel(double pixelsPerTexel);
    // Centres the region on picture point (s, t), fractions from the lower-left corner; an edge
    // stops it as a drag would.
    void CentreOn(double s, double t);
    // Moves the region by that many texels rightwards and upwards.
    void PanTexels(double right, double up);

    // A mouse move or press at render-area pixel (px, py), y downward.
    // `tile` is the view a drag starting here pans.
    MoveResult MouseMove(const MouseState& state, int px, int py, TileSize tile);
    // The same over the single 800 x 600 view.
    MoveResult MouseMove(const MouseState& state, int px, int py);

    bool IsDragging() const { return m_Drag != Drag::None; }

    // The main view's pixels that count for hit testing (all but the frame line).
    bool IsInMainView(int x, int y) const {
        return x >= 1 && x <= m_Area.mainWidth - 1 && y >= 1 && y <= m_Area.mainHeight - 1;
    }
    // The overview's pixels, in render-area pixels with y downward.
    bool IsInOverview(int x, int y) const { return m_Area.InOverview(x, y); }

private:
    enum class Drag { None, View, Overview };

    void Store(const ZoomWindow& zoom);
    void ZoomToWidth(double width, double fractionX, double fractionY);
    void CentreOnOverviewPoint(int px, int py);

    RegionGeometry m_Geometry;
    RenderAreaLayout m_Area;
    ZoomWindow m_Zoom;
    QuadTable m_ZoomQuad;
    Drag m_Drag = Drag::None;
    int m_nDragStartX = 0;
    int m_nDragStartY = 0;
    ZoomWindow m_DragStartZoom;
    TileSize m_DragTile;
};
