#pragma once

#include <QPoint>
#include <array>
#include <optional>
#include <vector>

#include "CTexelReader.h"
#include "ProbeReading.h"

class CGLSetup;
class CGLTexture;
class CViewLayout;
class ZoomNavigator;

// What the probe's panel shows for a render-area pixel (y downward): every method explained at the
// point the pixel samples (the seven and the family kernels shown, or All In One's tiles), from one
// block of texels read back from the texture, and the pixel the frame holds for the method of the
// view it lies in. Needs the context current.
class CProbeReadout {
public:
    struct Result {
        std::vector<ProbeReading> readings;
        // The method of the view under the pixel, none when it is over none; while two methods
        // are compared, the one shown at the pixel (A in the difference view).
        std::optional<MethodChoice> method;
        // While comparing: the two methods, none otherwise, and whether the pixel on screen is
        // their difference rather than a method's value (then no reading holds it).
        std::optional<MethodChoice> methodA;
        std::optional<MethodChoice> methodB;
        bool difference = false;
        std::array<int, 3> shown{};
        // The pixel is on the view's frame line: no method drew it, nothing is explained.
        bool frame = false;
    };

    CProbeReadout(CGLSetup& setup, const CGLTexture& texture, const CViewLayout& layout,
                  const ZoomNavigator& navigator);

    bool Create();
    void Delete();

    // The method whose value is on screen at render-area pixel `pixel`: the view's, or while two
    // are compared the side shown there; none over no view and over a difference, which no
    // method drew.
    static std::optional<MethodChoice> ShownAt(const CViewLayout& layout, QPoint pixel);

    Result Read(QPoint pixel);
    // The picture point the pixel samples, for the cross-hair; none when it is over no view.
    std::optional<std::pair<float, float>> PointOf(QPoint pixel) const;
    // The pixel that samples picture point (s, t) in the view at `near` (else the first view),
    // kept inside that view; none without views.
    std::optional<QPoint> PixelOf(std::pair<float, float> point, QPoint near) const;

private:
    CGLSetup& m_GLSetup;
    const CGLTexture& m_Texture;
    const CViewLayout& m_Layout;
    const ZoomNavigator& m_Navigator;
    CTexelReader m_Reader;
};
