/*
 * Lays out the window's fixed controls from constant tables, so ids, captions, places and tips are
 * kept in one spot. The builders convert each row's dialog units to pixels through
 * DialogUnits::Rect and create the widgets as children of the window or of the group box, which
 * then own them. A control's id ties the parts together: it gives the object name, the id in the
 * button group and the argument of the click callback. The spans returned point into static tables
 * and stay valid for the whole run.
 */
#include "ControlTable.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "DialogUnits.h"

namespace ControlTable {

namespace {

// Each row holds id, caption, x, y, width, height and tip, with places in dialog units measured
// from the window's corner. Rows run from top to bottom, which is also the order of keys 1 to 8;
// the ids do not follow it, as 1006 stands before 1005. CWindowSettings::Method accepts 1001 to
// 1008, so a new id outside that range would not be remembered.
constexpr ControlInfo kMethodButtons[] = {
    {1001, "OpenGL Nearest", 693, 19, 69, 10, "OpenGL Nearest (key 1)"},
    {1002, "OpenGL Linear", 693, 38, 64, 10, "OpenGL Linear (key 2)"},
    {1003, "GLSL Bi-Linear", 693, 54, 63, 10, "GLSL Bi-Linear (key 3)"},
    {1004, "GLSL Bi-Cubic Triangular", 693, 72, 95, 10, "GLSL Bi-Cubic Triangular (key 4)"},
    {1006, "GLSL BiCubic Bell Shaped", 693, 88, 100, 10, "GLSL BiCubic Bell Shaped (key 5)"},
    {1005, "GLSL BiCubic BSpline", 693, 106, 86, 10, "GLSL BiCubic BSpline (key 6)"},
    {1007, "GLSL CatMull rom Spline", 693, 123, 94, 10, "GLSL CatMull rom Spline (key 7)"},
    {1008, "All In One", 693, 143, 47, 10, "All seven methods side by side (key 8)"},
};

constexpr ControlInfo kPushButtons[] = {
    {1009, "Load Image", 686, 265, 56, 14, "Load a picture (Ctrl+O)"},
    {1014, "Save Image", 686, 281, 56, 14, "Save the main view (Ctrl+S; Ctrl+C copies it)"},
    {1011, "About", 686, 297, 56, 14, "About Texelscope (F1)"},
    {1012, "Zoom-", 685, 318, 56, 14, "Zoom out (- key; hold to repeat)"},
    {1013, "Zoom+", 685, 335, 56, 14, "Zoom in (+ key; hold to repeat)"},
};

// The method table's ids without 1001, 1002 and 1008, in the same order as there.
constexpr unsigned kShaderButtons[] = {1003, 1004, 1006, 1005, 1007};

}  // namespace

std::span<const ControlInfo> MethodButtons() {
    return kMethodButtons;
}

std::span<const ControlInfo> PushButtons() {
    return kPushButtons;
}

std::span<const unsigned> ShaderButtons() {
    return kShaderButtons;
}

QButtonGroup* BuildMethodGroup(QWidget* window) {
    auto* group = new QGroupBox(QStringLiteral("Interpolation Type"), window);
    group->setObjectName(QStringLiteral("interpolationGroup"));
    group->setGeometry(DialogUnits::Rect(687, 7, 111, 155));
    // The QButtonGroup is no widget and draws nothing; it only links the radio buttons, so the
    // window is made its parent to delete it.
    auto* buttons = new QButtonGroup(window);
    buttons->setExclusive(true);
    for (const ControlInfo& control : kMethodButtons) {
        auto* button = new QRadioButton(QString::fromLatin1(control.caption), group);
        button->setObjectName(ControlName(control.id));
        // The table measures from the window but a child is placed relative to its parent, so the
        // group box's origin is subtracted after both have been converted to pixels.
        QRect place = DialogUnits::Rect(control.x, control.y, control.w, control.h)
                          .translated(-group->x(), -group->y());
        // Wide enough for the caption in this face, but never past the group's frame.
        place.setWidth(std::min(std::max(place.width(), button->sizeHint().width()),
                                group->width() - place.x() - 2));
        button->setGeometry(place);
        button->setToolTip(QString::fromLatin1(control.tip));
        buttons->addButton(button, static_cast<int>(control.id));
    }
    return buttons;
}

void BuildPushButtons(QWidget* window, const std::function<void(unsigned id)>& clicked) {
    for (const ControlInfo& control : kPushButtons) {
        auto* button = new QPushButton(QString::fromLatin1(control.caption), window);
        button->setObjectName(ControlName(control.id));
        button->setGeometry(DialogUnits::Rect(control.x, control.y, control.w, control.h));
        // In a QDialog push buttons are auto-default, and Enter would press one of them; this
        // turns that off.
        button->setAutoDefault(false);
        button->setToolTip(QString::fromLatin1(control.tip));
        // Holding a zoom button keeps zooming.
        button->setAutoRepeat(control.id == 1012 || control.id == 1013);
        const unsigned id = control.id;
        // The lambda keeps its own copies of the callback and the id, since both the reference and
        // the loop variable are gone by the time of a click. With the window as context, the
        // connection ends when the window is destroyed.
        QObject::connect(button, &QPushButton::clicked, window, [clicked, id] { clicked(id); });
    }
}

QIcon WindowIcon() {
    QIcon icon;
    // The two bitmaps serve their exact sizes; the SVG is added without a size and can be scaled
    // for others.
    icon.addFile(QStringLiteral(":/icons/texelscope-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/texelscope-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/texelscope.svg"));
    return icon;
}

QString RenderAreaTip() {
    return QStringLiteral(
        "Drag to pan; wheel to zoom, Ctrl+wheel about the pointer\n"
        "Arrows pan a texel, Shift+arrows a tenth of the view\n"
        "+ and - zoom, F fits, Home returns to the start, 1-8 choose the method\n"
        "9 shows More kernels, K and Shift+K step through them, T chooses All In One's tiles\n"
        "Click or P pins the probe, Escape or P releases it; G shows the texel grid\n"
        "M prefilters views that shrink the picture\n"
        "Comparing: drag the split's divider to move it; in the flicker, hold Space for B");
}

void BuildCurveCaption(QWidget* window) {
    auto* caption = new QLabel(QStringLiteral("Interpolation Curve"), window);
    caption->setObjectName(QStringLiteral("curveCaption"));
    QRect captionPlace = DialogUnits::Rect(690, 165, 60, 8);
    // Widened to fit the caption in the current font, as the method buttons are, but without an
    // upper limit.
    captionPlace.setWidth(std::max(captionPlace.width(), caption->sizeHint().width()));
    caption->setGeometry(captionPlace);
}

}  // namespace ControlTable
