#pragma once

#include <QString>
#include <functional>
#include <span>

class QButtonGroup;
class QIcon;
class QWidget;

// The window's first controls (the method group and the push buttons): their numbers, captions,
// places in dialog units and the tooltips that name their keys, and how they are built.
namespace ControlTable {

struct ControlInfo {
    unsigned id;
    const char* caption;
    int x, y, w, h;
    const char* tip;
};

// The method group's radio buttons, top to bottom.
std::span<const ControlInfo> MethodButtons();
// Load, Save, About, Zoom- and Zoom+.
std::span<const ControlInfo> PushButtons();
// The methods that need the shader extensions.
std::span<const unsigned> ShaderButtons();

// The object name a control is found by: "control1002".
inline QString ControlName(unsigned id) {
    return QStringLiteral("control%1").arg(id);
}

// Builds the "Interpolation Type" group on `window` with its radio buttons in one exclusive button
// group, each button's id its number.
QButtonGroup* BuildMethodGroup(QWidget* window);
// Builds the push buttons on `window`; a click (or, for the zoom buttons, a held button's repeat)
// calls `clicked` with the button's number.
void BuildPushButtons(QWidget* window, const std::function<void(unsigned id)>& clicked);
// The program's icon in its three sizes; without `scalable`, the two bitmaps only, which need no
// plugin to read.
QIcon WindowIcon(bool scalable = true);
// The "Interpolation Curve" caption above the curve area.
void BuildCurveCaption(QWidget* window);
// Without shader support: greys out the shader methods' buttons and shows `notice`, once the
// window's event loop runs (the notice's own loop must not run inside the context's first
// initialisation).
void RefuseShaderMethods(QWidget* window, QButtonGroup* methods, const QString& notice);

}  // namespace ControlTable
