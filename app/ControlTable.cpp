/*
 * Builds the window's method group, push buttons, icon and curve caption, mostly from constant
 * tables. The method table is completed once, on first use, with captions from the kernel table,
 * and is then handed out as a span over static storage. A control's number ties everything
 * together: it names the widget, is the id in the button group and is what the click callback
 * receives. Places are dialog units measured from the window and become pixels through
 * DialogUnits.
 */
#include "ControlTable.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "DialogUnits.h"
#include "InterpolationType.h"
#include "Notice.h"

namespace ControlTable {

namespace {

// Where each method's button stands, top to bottom; its caption and tooltip come from the kernel
// table. The bell's (1006) and the B-spline's (1005) numbers cross over.
struct ButtonPlace {
    unsigned id;
    int x, y, w, h;
};
constexpr ButtonPlace kMethodPlaces[] = {
    {1001, 693, 19, 69, 10},  {1002, 693, 38, 64, 10},  {1003, 693, 54, 63, 10},
    {1004, 693, 72, 95, 10},  {1006, 693, 88, 100, 10}, {1005, 693, 106, 86, 10},
    {1007, 693, 123, 94, 10}, {1008, 693, 143, 47, 10},
};
// The one button that stands for no single method, so the kernel table is not asked about it.
constexpr unsigned kAllInOneId = 1008;

// The order of kMethodPlaces also deals out the keys: 1006 stands fifth and gets key 5, 1005 gets
// key 6.
std::vector<ControlInfo> MakeMethodButtons() {
    // The texts live as long as the table.
    static std::deque<std::string> tips;
    std::vector<ControlInfo> buttons;
    int key = 1;
    for (const ButtonPlace& place : kMethodPlaces) {
        const char* caption = "All In One";
        std::string tip = "All seven methods side by side";
        if (place.id != kAllInOneId) {
            caption = InterpolationType::Info(InterpolationType::TypeOfButton(place.id)).caption;
            tip = caption;
        }
        // A deque's push_back leaves earlier elements where they are, so the c_str() pointers
        // already stored stay valid. A growing vector would move its strings and leave those
        // pointers dangling.
        tips.push_back(tip + " (key " + std::to_string(key++) + ")");
        buttons.push_back(
            {place.id, caption, place.x, place.y, place.w, place.h, tips.back().c_str()});
    }
    return buttons;
}

const std::vector<ControlInfo>& MethodButtonTable() {
    // The static makes the table once; the spans handed out point into this vector, so it must not
    // change afterwards.
    static const std::vector<ControlInfo> buttons = MakeMethodButtons();
    return buttons;
}

constexpr ControlInfo kPushButtons[] = {
    {1009, "Load Image", 686, 265, 56, 14, "Load a picture (Ctrl+O)"},
    {1014, "Save Image", 686, 281, 56, 14, "Save the main view (Ctrl+S; Ctrl+C copies it)"},
    {1011, "About", 686, 297, 56, 14, "About Texelscope (F1 lists the keys)"},
    {1012, "Zoom-", 685, 318, 56, 14, "Zoom out (- key; hold to repeat)"},
    {1013, "Zoom+", 685, 335, 56, 14, "Zoom in (+ key; hold to repeat)"},
};

// Each number here must also stand in kMethodPlaces, because RefuseShaderMethods uses the button
// it looks up without a null check.
constexpr unsigned kShaderButtons[] = {1003, 1004, 1006, 1005, 1007};

}  // namespace

std::span<const ControlInfo> MethodButtons() {
    return MethodButtonTable();
}

std::span<const ControlInfo> PushButtons() {
    return kPushButtons;
}

std::span<const unsigned> ShaderButtons() {
    return kShaderButtons;
}

// The group box and the button group are both children of the window, which deletes them; the
// caller does not own the returned pointer.
QButtonGroup* BuildMethodGroup(QWidget* window) {
    auto* group = new QGroupBox(QStringLiteral("Interpolation Type"), window);
    group->setObjectName(QStringLiteral("interpolationGroup"));
    group->setGeometry(DialogUnits::Rect(687, 7, 111, 155));
    auto* buttons = new QButtonGroup(window);
    buttons->setExclusive(true);
    for (const ControlInfo& control : MethodButtonTable()) {
        auto* button = new QRadioButton(QString::fromLatin1(control.caption), group);
        button->setObjectName(ControlName(control.id));
        // The table measures from the window but the button is a child of the group, so the
        // group's origin is taken off. Button 1001 at 693, 19 is pixel 1040, 31 and the group at
        // 687, 7 is pixel 1031, 11, which puts the button at 9, 20 inside it.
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
        // In a dialog, an auto-default button would be clicked by Enter while it has the focus.
        button->setAutoDefault(false);
        button->setToolTip(QString::fromLatin1(control.tip));
        // Holding a zoom button keeps zooming.
        button->setAutoRepeat(control.id == 1012 || control.id == 1013);
        // The connection holds its own copies of the callback and the number, since both are
        // needed long after this function has returned.
        const unsigned id = control.id;
        QObject::connect(button, &QPushButton::clicked, window, [clicked, id] { clicked(id); });
    }
}

QIcon WindowIcon(bool scalable) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/texelscope-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/texelscope-32.png"), QSize(32, 32));
    if (scalable) {
        icon.addFile(QStringLiteral(":/icons/texelscope.svg"));
    }
    return icon;
}

void RefuseShaderMethods(QWidget* window, QButtonGroup* methods, const QString& notice) {
    // The notice is captured by value because the caller's string may be gone when the timer
    // fires. The buttons are disabled only after ShowNotice returns.
    QTimer::singleShot(0, window, [window, methods, notice] {
        ShowNotice(window, notice);
        for (unsigned id : ShaderButtons()) {
            methods->button(static_cast<int>(id))->setEnabled(false);
        }
    });
}

void BuildCurveCaption(QWidget* window) {
    auto* caption = new QLabel(QStringLiteral("Interpolation Curve"), window);
    caption->setObjectName(QStringLiteral("curveCaption"));
    QRect captionPlace = DialogUnits::Rect(690, 165, 60, 8);
    // 60 units are 90 pixels here; a font that needs more widens the label.
    captionPlace.setWidth(std::max(captionPlace.width(), caption->sizeHint().width()));
    caption->setGeometry(captionPlace);
}

}  // namespace ControlTable
