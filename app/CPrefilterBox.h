#pragma once

#include <QCheckBox>
#include <QRect>
#include <functional>

class CViewLayout;
class CWindowSettings;

// The window's "Prefilter" switch: views that shrink the picture are drawn prefiltered
// (CViewLayout::SetPrefilter), the shader methods with their kernel widened, the two OpenGL
// methods through mipmaps. Key M toggles it; the window remembers it between runs. Without shader
// programs it still prefilters the OpenGL methods where the driver builds mipmaps; with neither
// it is greyed, and its tooltip says why.
class CPrefilterBox : public QCheckBox {
    Q_OBJECT
public:
    // In the column of the method group and the Zoom buttons, beside the status line, which
    // ends at x = 1018 with the render area.
    static constexpr QRect kPlace{1020, 619, 165, 20};

    // `changed` redraws the window.
    CPrefilterBox(QWidget* parent, CViewLayout& layout, CWindowSettings& settings,
                  std::function<void()> changed);

    // Once the context is up: what the driver offers, and the switch as it was left.
    void Start(bool shadersUsable, bool mipmapsBuildable);
    // Key M: as a click, nothing while greyed.
    void Toggle();

    // The tooltip for a driver with or without shader programs and mipmap generation.
    static QString ToolTipFor(bool shadersUsable, bool mipmapsBuildable);

private:
    void Apply(bool on);

    CViewLayout& m_Layout;
    CWindowSettings& m_Settings;
    std::function<void()> m_Changed;
};
