#pragma once

#include <QPoint>
#include <optional>

#include "CStatusText.h"
#include "CTexelProbe.h"
#include "CTexelReader.h"
#include "CompareSettings.h"
#include "ZoomWindow.h"

class CGLSetup;
class CGLTexture;
class CViewLayout;
class ZoomNavigator;

// Gathers what the status line says: the region from the navigator, and under the pointer the
// texel (read back from the texture) and the view's pixel (read from the last frame). It tells
// when that may have changed, so the window reads back only then.
class CStatusProbe {
public:
    CStatusProbe(CGLSetup& setup, const CGLTexture& texture, const CViewLayout& layout,
                 const ZoomNavigator& navigator);

    // With the context current.
    bool Create();
    void Delete();

    // The pointer's render-area pixel (y downward), or none when it left the views.
    void SetPointer(std::optional<QPoint> pointer) { m_Pointer = pointer; }

    // A frame was drawn from the current state.
    void FrameDrawn();
    // Whether the last description may be out of date: the state or the pointer changed since,
    // or it read a frame that did not yet show the state.
    bool IsStale() const;
    StatusInfo Describe();

private:
    struct State {
        ZoomWindow zoom;
        int pictureWidth = 0;
        int pictureHeight = 0;
        unsigned texture = 0;
        MethodChoice method;
        TileSet tiles;
        int builds = 0;
        bool allInOne = false;
        CompareSettings compare;
        bool prefilter = false;
        bool operator==(const State& other) const;
    };
    State Current() const;
    // For a transparent picture, the view's alpha at the pointer's pixel, which the frame does
    // not hold.
    void DescribeViewAlpha(const ProbePoint& point, StatusInfo& info);

    CGLSetup& m_GLSetup;
    const CGLTexture& m_Texture;
    const CViewLayout& m_Layout;
    const ZoomNavigator& m_Navigator;
    CTexelReader m_Reader;
    std::optional<QPoint> m_Pointer;
    std::optional<State> m_Drawn;
    std::optional<State> m_Described;
    std::optional<QPoint> m_DescribedPointer;
    bool m_bDescribedFromOldFrame = true;
};
