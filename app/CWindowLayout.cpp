/*
 * Sorts the window's finished child widgets into a scrolling column and a strip once, in the
 * constructor, and afterwards works out their rectangles from the window's size. The places
 * WindowGeometry gives for the first size are the base, and a later layout is that base plus the
 * difference in size. A resize of the window comes in through the event filter and leads to Apply,
 * which places the parts, records the render rectangle and calls `changed` if it differs. Restore
 * and Store carry size and position between this layout and the settings.
 */
#include "CWindowLayout.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "CWindowSettings.h"
#include "RenderAreaLayout.h"
#include "WindowGeometry.h"

namespace {

// The room the window keeps around the render area when the controls are hidden.
constexpr int kBareMarginX = 11;
constexpr int kBareMarginY = 13;

// Moves a widget to another parent at the same place on the window, shown as it was.
void Reparent(QWidget* widget, QWidget* parent, QPoint offset) {
    // setParent hides a widget, so its explicit hidden flag is read first and put back last. With
    // an offset of (700, 0), a widget at x 720 lands at x 20 of its new parent.
    const bool hidden = widget->isHidden();
    const QRect place = widget->geometry();
    widget->setParent(parent);
    widget->setGeometry(place.translated(-offset));
    widget->setVisible(!hidden);
}

}  // namespace

CWindowLayout::CWindowLayout(QWidget* window, QWidget* renderArea)
    : QObject(window), m_pWindow(window), m_pRenderArea(renderArea) {
    const QRect render = WindowGeometry::RenderArea();
    const QSize first = WindowGeometry::Window();
    m_RenderRect = render;
    // The column starts right of the render area and is as high as the first window.
    const QPoint columnCorner(render.right() + 1, 0);
    m_pColumn = new QScrollArea(window);
    m_pColumn->setObjectName(QStringLiteral("controlColumn"));
    m_pColumn->setFrameShape(QFrame::NoFrame);
    m_pColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pColumn->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pColumn->viewport()->setAutoFillBackground(false);
    m_pColumnContent = new QWidget;
    m_pColumnContent->setObjectName(QStringLiteral("controlColumnContent"));
    m_pColumnContent->setAutoFillBackground(false);
    // The scroll area does not resize its widget by default, so the content keeps this size, and
    // ColumnWidth can compare the window's height with it.
    m_pColumnContent->resize(first.width() - columnCorner.x(), first.height());
    // A copy: moving a child into the column takes it out of the window's list.
    const QObjectList children = window->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget->isWindow() || widget == renderArea ||
            widget == m_pColumn) {
            continue;
        }
        // Only the left edge decides. A widget left of the column that does not start below the
        // render area joins neither group, and Apply leaves it alone.
        if (widget->x() >= columnCorner.x()) {
            Reparent(widget, m_pColumnContent, columnCorner);
        } else if (widget->y() > render.bottom()) {
            m_Strip.emplace_back(widget, widget->geometry());
        }
    }
    // The content was made without a parent; from here the scroll area owns it.
    m_pColumn->setWidget(m_pColumnContent);
    m_pColumn->setGeometry(QRect(columnCorner, m_pColumnContent->size()));
    window->installEventFilter(this);
}

// The scroll bar gets room of its own beside the content. Content 300 wide and 700 high with a bar
// of 16 takes 316 in a window 699 high, and 300 in one 700 high.
int CWindowLayout::ColumnWidth(int windowHeight) const {
    const bool scrolls = windowHeight < m_pColumnContent->height();
    return m_pColumnContent->width() +
           (scrolls ? m_pColumn->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
}

QSize CWindowLayout::MinimumSize() const {
    const QRect render = WindowGeometry::RenderArea();
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a bottom of 599 in a
    // window 700 high leaves 100 rows.
    const int below = WindowGeometry::Window().height() - render.bottom() - 1;
    const int height = render.y() + RenderAreaLayout::SmallestAreaHeight() + below;
    // The strips below keep their controls whole.
    int width = RenderAreaLayout::SmallestAreaWidth();
    for (const auto& [widget, place] : m_Strip) {
        if (place.width() == render.width()) {
            width = std::max(width, widget->childrenRect().right() + 1);
        }
    }
    // The column is measured at the smallest height, so its scroll bar is counted when that height
    // needs one.
    return {render.x() + width + ColumnWidth(height), height};
}

QSize CWindowLayout::Fitted(QSize wanted, QSize minimum, QSize screen) {
    if (!screen.isValid()) {
        return wanted.expandedTo(minimum);
    }
    // The minimum is applied last and wins over the screen. With a minimum of 800 x 600, a wanted
    // 1600 x 1200 becomes 1280 x 680 on a 1280 x 720 screen, but 1024 x 600 on a 1024 x 600 one.
    return wanted.boundedTo(screen - QSize(0, kTitleAllowance)).expandedTo(minimum);
}

void CWindowLayout::Restore(const CWindowSettings& settings) {
    m_pWindow->setMinimumSize(MinimumSize());
    const QScreen* screen = m_pWindow->screen();
    const std::optional<QSize> remembered = settings.FittingSize(MinimumSize());
    m_pWindow->resize(Fitted(remembered.value_or(WindowGeometry::Window()), MinimumSize(),
                             screen != nullptr ? screen->availableGeometry().size() : QSize()));
    // Tested with the size just set, so the resize has to come first.
    if (const std::optional<QPoint> position = settings.ReachablePosition(m_pWindow->size())) {
        m_pWindow->move(*position);
    }
}

void CWindowLayout::Store(CWindowSettings& settings) const {
    settings.SetPosition(m_pWindow->pos());
    if (!m_pWindow->isFullScreen() && !m_pWindow->isMaximized()) {
        settings.SetSize(m_pWindow->size());
    }
}

void CWindowLayout::ToggleFullScreen() {
    // Flips the full-screen bit alone; a maximised state stays set beside it.
    m_pWindow->setWindowState(m_pWindow->windowState() ^ Qt::WindowFullScreen);
}

void CWindowLayout::SetControlsShown(bool shown) {
    m_bControlsShown = shown;
    Apply();
}

void CWindowLayout::Apply() {
    const QSize size = m_pWindow->size();
    const QRect first = WindowGeometry::RenderArea();
    QRect render;
    if (m_bControlsShown) {
        const int columnWidth = ColumnWidth(size.height());
        const int below = WindowGeometry::Window().height() - first.bottom() - 1;
        render = QRect(first.x(), first.y(), std::max(1, size.width() - columnWidth - first.x()),
                       std::max(1, size.height() - first.y() - below));
        m_pColumn->setGeometry(size.width() - columnWidth, 0, columnWidth, size.height());
        // Zero at the first size, negative in a lower window. It is added to the first places, not
        // the current ones, so repeated resizes do not add up.
        const int grownY = render.height() - first.height();
        for (const auto& [widget, place] : m_Strip) {
            // Those as wide as the render area stay so.
            const int width = place.width() == first.width() ? render.width() : place.width();
            widget->setGeometry(place.x(), place.y() + grownY, width, place.height());
        }
    } else {
        // A 1000 x 800 window leaves 978 x 774. The lower bound of 1 keeps the rectangle from
        // becoming empty.
        render = QRect(kBareMarginX, kBareMarginY, std::max(1, size.width() - 2 * kBareMarginX),
                       std::max(1, size.height() - 2 * kBareMarginY));
    }
    m_pColumn->setVisible(m_bControlsShown);
    for (const auto& strip : m_Strip) {
        strip.first->setVisible(m_bControlsShown);
    }
    // The container's real geometry is compared too, in case it was set elsewhere. Without a
    // difference `changed` is not called; when it is, RenderRect() and the container already have
    // the new place.
    const bool moved = render != m_RenderRect || m_pRenderArea->geometry() != render;
    m_RenderRect = render;
    m_pRenderArea->setGeometry(render);
    if (moved && changed) {
        changed();
    }
}

bool CWindowLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pWindow && event->type() == QEvent::Resize) {
        Apply();
    }
    return QObject::eventFilter(watched, event);
}
