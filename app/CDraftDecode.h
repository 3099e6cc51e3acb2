#pragma once

#include <QCheckBox>
#include <QRect>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "CImageIO.h"
#include "CProbeReadout.h"
#include "ZoomWindow.h"

class CWindowSettings;
struct StatusInfo;

// The window's "Draft decode" switch: a JPEG that the view shrinks at least 2, 4 or 8 times as it
// loads is decoded reduced by that much (the decoder's scaled IDCT), and the views then draw the
// reduced texels, which the status line and the probe say. Once the view shrinks the picture's
// own texels less than the reduction (the user zoomed in), the reduced texels would be magnified:
// the file is then decoded again, by what the view shrinks it now, or whole. Switching it off
// decodes a reduced picture whole at once. Off, a picture loads exactly as without it.
class CDraftDecode : public QCheckBox {
    Q_OBJECT
public:
    // Under the Background choice, in the column of the switches.
    static constexpr QRect kPlace{1020, 669, 165, 20};
    // Decodes the file again, as Load does.
    using Redecode = std::function<void(const NativePath& file)>;

    CDraftDecode(QWidget* parent, CWindowSettings& settings, Redecode redecode);

    // Before a file loads: the hook for the limits, which picks the reduction from the header's
    // size for the view at `zoom` (fractions of the picture, kept across the load) in a view of
    // that size; empty while the switch is off.
    std::function<int(std::int32_t, std::int32_t)> Hook(const NativePath& file,
                                                        const ZoomWindow& zoom, int viewWidth,
                                                        int viewHeight);
    // The file of the last Hook loaded into a texture of that size.
    void Loaded(int width, int height);
    // A load after Hook ended without a picture: the one shown stays as it was.
    void LoadEnded();

    // What the picture shown was reduced by; 1 for none.
    int Reduction() const { return m_Shown.reduction; }
    int OwnWidth() const { return m_Shown.width; }
    int OwnHeight() const { return m_Shown.height; }
    // Whether the view at `zoom` in a view `viewWidth` wide shrinks the picture's own texels less
    // than it was reduced by.
    bool Magnifies(const ZoomWindow& zoom, int viewWidth) const;
    // After each frame: decodes the file again (later, from the event loop) where it magnifies.
    void FrameDrawn(const ZoomWindow& zoom, int viewWidth);

    void Describe(StatusInfo& info) const;
    // The probe's readings marked as taps of the reduced picture.
    CProbeReadout::Result Marked(CProbeReadout::Result result) const;

    // The status line's part for a picture reduced that much; empty for 1.
    static QString StatusPart(int reduction, int ownWidth, int ownHeight, bool magnified);

private:
    // What the decoder was asked, told from its thread.
    struct Asked {
        std::atomic<int> width{0};
        std::atomic<int> height{0};
        std::atomic<int> reduction{1};
    };
    struct Shown {
        int reduction = 1;
        int width = 0;
        int height = 0;
        NativePath file;
    };
    void Apply(bool on);
    void DecodeAgain();

    CWindowSettings& m_Settings;
    Redecode m_Redecode;
    std::shared_ptr<Asked> m_pAsked;
    NativePath m_Loading;
    Shown m_Shown;
    // A decode again is on its way, or failed for this picture: not asked again.
    bool m_bPending = false;
    bool m_bGaveUp = false;
};
