/*
 * Keeps the check box, the view layout and the stored setting in step. A change of the box emits
 * toggled, and Apply then writes the new state to both objects and calls back for a redraw. Start
 * has to follow once the driver's abilities are known, as the constructor's tooltip assumes both.
 */
#include "CPrefilterBox.h"

#include "CViewLayout.h"
#include "CWindowSettings.h"

CPrefilterBox::CPrefilterBox(QWidget* parent, CViewLayout& layout, CWindowSettings& settings,
                             std::function<void()> changed)
    : QCheckBox(QStringLiteral("Prefilter"), parent),
      m_Layout(layout),
      m_Settings(settings),
      m_Changed(std::move(changed)) {
    setObjectName(QStringLiteral("prefilter"));
    setGeometry(kPlace);
    setToolTip(ToolTipFor(true, true));
    connect(this, &QCheckBox::toggled, this, [this](bool on) { Apply(on); });
}

QString CPrefilterBox::ToolTipFor(bool shadersUsable, bool mipmapsBuildable) {
    if (!shadersUsable && !mipmapsBuildable) {
        return QStringLiteral(
            "Prefilter is not available: this driver has neither shader programs nor mipmaps");
    }
    const QString what = QStringLiteral(
        "Prefilter (M): where the view shrinks the picture, average what each view pixel "
        "covers instead of sampling it");
    if (!shadersUsable) {
        return what + QStringLiteral(
                          "\nOpenGL Nearest and Linear through mipmaps; the shader methods are "
                          "not available on this driver");
    }
    return what + QStringLiteral(
                      "\nShader methods and kernels widened by the minification, OpenGL Nearest "
                      "and Linear through mipmaps");
}

void CPrefilterBox::Start(bool shadersUsable, bool mipmapsBuildable) {
    setToolTip(ToolTipFor(shadersUsable, mipmapsBuildable));
    setEnabled(shadersUsable || mipmapsBuildable);
    // The signal comes only on a change. At first start the box is unchecked, so an unusable
    // driver triggers no Apply and the stored choice survives.
    setChecked(isEnabled() && m_Settings.Prefilter());
}

void CPrefilterBox::Toggle() {
    if (isEnabled()) {
        click();
    }
}

void CPrefilterBox::Apply(bool on) {
    // Both are written before the callback, so a redraw from it finds the new state.
    m_Layout.SetPrefilter(on);
    m_Settings.SetPrefilter(on);
    if (m_Changed) {
        m_Changed();
    }
}
