#pragma once

class CProbePin;
class CProbeReadout;
class CViewLayout;

// A pinned probe's picture point through changes of the views' layout (one view, All In One's
// tiles, a comparison): the pin is moved to the pixel that shows its point in the new layout, and
// the layout's cross-hair is put on that point. Widget-free.
class CPinnedPoint {
public:
    CPinnedPoint(CProbePin& pin, const CProbeReadout& readout, CViewLayout& layout);

    // Moves a pinned probe to keep its picture point across a change of layout; true if it moved.
    bool Keep();
    // Keep, then the layout's cross-hair at the pinned pixel's picture point, or none; true if the
    // pin moved.
    bool PlaceCrossHair();

private:
    CProbePin& m_Pin;
    const CProbeReadout& m_Readout;
    CViewLayout& m_Layout;
};
