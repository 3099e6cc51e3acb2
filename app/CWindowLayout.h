#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CWindowSettings;
class QScrollArea;
class QWidget;

// Where the main window's parts stand at any size. At the first size (WindowGeometry::Window())
// everything stands where WindowGeometry puts it. The render area takes every pixel the window
// gains or loses; the controls right of it keep their column, which scrolls when the window is
// too low for it; the status line and the "Compare" strip stay under the render area, as wide as
// it. Hiding the controls gives the render area the whole window.
class CWindowLayout : public QObject {
    Q_OBJECT
public:
    // Every child of `window` right of the render area moves into the scrolling column, every
    // one under it joins the strip below; call once all controls are built. `renderArea` is the
    // render area's container.
    CWindowLayout(QWidget* window, QWidget* renderArea);

    // Places everything for the window's current size (done on every resize of the window).
    void Apply();
    // The smallest window that keeps the main view at least 400 x 300 and the column whole across.
    QSize MinimumSize() const;
    // `wanted` made to fit a screen whose free area is `screen`, with room for a title bar, but
    // never below `minimum`.
    static QSize Fitted(QSize wanted, QSize minimum, QSize screen);
    static constexpr int kTitleAllowance = 40;
    // Sets the smallest size and the first: the one `settings` remember, else
    // WindowGeometry::Window(), fitted to the screen the window opens on; then moves the window to
    // its remembered position when that is reachable on a screen now.
    void Restore(const CWindowSettings& settings);
    // Remembers the window's position, and its size unless it is full screen or maximised.
    void Store(CWindowSettings& settings) const;
    // F11: full screen, or back.
    void ToggleFullScreen();
    // The controls around the views shown (the default) or hidden.
    void SetControlsShown(bool shown);
    bool ControlsShown() const { return m_bControlsShown; }
    QRect RenderRect() const { return m_RenderRect; }
    QScrollArea* Column() const { return m_pColumn; }

    // Told after the render area moved or changed size.
    std::function<void()> changed;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    int ColumnWidth(int windowHeight) const;

    QWidget* m_pWindow;
    QWidget* m_pRenderArea;
    QScrollArea* m_pColumn = nullptr;
    QWidget* m_pColumnContent = nullptr;
    // The strip's widgets with their first places.
    std::vector<std::pair<QWidget*, QRect>> m_Strip;
    QRect m_RenderRect;
    bool m_bControlsShown = true;
};
