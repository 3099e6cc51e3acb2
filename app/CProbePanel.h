#pragma once

#include <QFont>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "CProbeReadout.h"
#include "ProbeReading.h"

// The comparison at the probe's pixel: the two methods (none when none is compared), and when the
// view shows their difference, the pixel it shows.
struct ProbeComparison {
    std::optional<MethodChoice> methodA;
    std::optional<MethodChoice> methodB;
    bool difference = false;
    std::array<int, 3> shown{};
};

// The probe's read-out: for the method of the view under the probe, the view pixel and the point
// it samples, the base texel and fraction, the grid of texels weighed with their values and
// weights (negative ones in red), the result before rounding and clamping beside the 8-bit value
// on screen (red where the GPU strays from the CPU beyond the method's tolerance), and every other
// method's value at the same point. While two methods are compared, A's and B's values stand side
// by side, and the two are marked in the list.
class QPainter;

class CProbePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 520;

    explicit CProbePanel(QWidget* parent = nullptr);

    // `readings` holds every method at the point; `current` is the one whose view the probe is
    // over. `pinned` tells a pinned probe from one following the pointer.
    void Show(std::vector<ProbeReading> readings, std::optional<MethodChoice> current, bool pinned,
              const ProbeComparison& compared = {});
    // Nothing under the probe: the pointer is off the views.
    void Clear();
    // The probe is on a view's frame line, which it names and nothing more.
    void ShowFrame(bool pinned);
    bool IsOnFrame() const { return m_bFrame; }
    // What the readout found, or Clear() when it found nothing there.
    void ShowReadout(const CProbeReadout::Result& result, bool pinned);

    const std::vector<ProbeReading>& Readings() const { return m_Readings; }
    const std::optional<MethodChoice>& Current() const { return m_Current; }
    bool IsPinned() const { return m_bPinned; }
    // The read-out as lines of text, as painted (for tests and the clipboard).
    QStringList Lines() const;
    // The values each tap cell of the current reading shows, in the order of its taps.
    QStringList TapCells() const;
    // The side of the taps' square grid: 1, 2, 4, or up to 8 for the family's wide kernels.
    static int GridSide(const CReferenceRenderer::Explanation& explanation);
    // The taps of the current reading, one line each (column, row, weight, red, green, blue,
    // tab-separated) under a heading line: what "Copy All Taps" puts on the clipboard. Empty
    // without taps.
    QString TapList() const;
    // Where the cells of a grid wider than 4 x 4 lie: the left edge of its first column, and each
    // cell's pitch, all inside the panel.
    struct CellPlace {
        int left = 0;
        int width = 0;
        int height = 0;
    };
    CellPlace WideCell(int side) const;
    // `font`, made smaller (down to 7 pixels) until `text` fits `room` pixels.
    static QFont CellFont(QFont font, const QString& text, int room);
    // The room a value line has in a cell of the 4 x 4 grid.
    static constexpr int kCellRoom = 90 - 2 - 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The side x side taps at the middle of a larger grid, renumbered from its top-left.
    static CReferenceRenderer::Explanation Central(const CReferenceRenderer::Explanation& e,
                                                   int side);

private:
    // A grid of up to 4 x 4 with each texel's place, value (on the picture's scale) and weight
    // in its cell, the cell rimmed in the texel's colour (encoded back when the values are linear
    // light); returns the first row below it.
    int PaintGrid(QPainter& painter, const ProbeReading& reading, int side, int y) const;
    // A wider one in smaller cells, with the columns and rows along its edges.
    int PaintWideGrid(QPainter& painter, const CReferenceRenderer::Explanation& e, int side,
                      int y) const;
    // The line over a wide grid: its size, the texels it spans and its negative weight.
    static QString SummaryLine(const CReferenceRenderer::Explanation& e);
    const ProbeReading* CurrentReading() const;
    const ProbeReading* ReadingOf(const std::optional<MethodChoice>& method) const;
    bool IsComparing() const { return m_Compared.methodA && m_Compared.methodB; }

    std::vector<ProbeReading> m_Readings;
    std::optional<MethodChoice> m_Current;
    bool m_bPinned = false;
    bool m_bFrame = false;
    ProbeComparison m_Compared;
};
