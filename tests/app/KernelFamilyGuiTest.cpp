#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "CKernelPanel.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "KernelFamily.h"

namespace {

class KernelFamilyGuiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ShowAndWait(dialog)); }

    template <typename T>
    T* Child(const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    CKernelPanel* Panel() { return Child<CKernelPanel>("kernelPanel"); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sent to a control of the window, as the user's key reaches whatever has the focus.
        QTest::keyClick(Child<QWidget>("control1002"), Qt::Key(key), modifiers);
    }

    CTexelscopeDlg dialog;
};

// Every control of the window lies inside it, none over another, the render area where it always
// was, and the window within 1600 x 1000.
TEST_F(KernelFamilyGuiTest, EveryControlStaysInsideTheEnvelopeAndOverlapsNoOther) {
    EXPECT_EQ(QRect(11, 13, 1008, 600), dialog.RenderRect());
    EXPECT_LE(dialog.frameGeometry().width(), 1600);
    EXPECT_LE(dialog.frameGeometry().height(), 1000);
    CKernelPanel* panel = Panel();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(QStringLiteral("Kernel family"), panel->title());
    // Right of the method group, under the probe's panel.
    EXPECT_GT(panel->x(), Child<QWidget>("interpolationGroup")->geometry().right());
    EXPECT_GT(panel->y(), Child<QWidget>("probePanel")->geometry().bottom());
    QList<QWidget*> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible()) {
            controls << child;
        }
    }
    ASSERT_GE(controls.size(), 11);
    for (qsizetype a = 0; a < controls.size(); ++a) {
        const QRect place = controls[a]->geometry();
        const std::string name = controls[a]->objectName().toStdString();
        EXPECT_TRUE(dialog.rect().contains(place)) << name;
        for (qsizetype b = a + 1; b < controls.size(); ++b) {
            EXPECT_FALSE(place.intersects(controls[b]->geometry()))
                << name << " and " << controls[b]->objectName().toStdString();
        }
    }
    // The panel's own controls lie inside it, none over another, each saying what it does.
    QList<QWidget*> own;
    for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            own << control;
        }
    }
    ASSERT_GE(own.size(), 10);
    for (qsizetype a = 0; a < own.size(); ++a) {
        const std::string name = own[a]->objectName().toStdString();
        EXPECT_TRUE(panel->rect().contains(own[a]->geometry())) << name;
        EXPECT_FALSE(own[a]->toolTip().isEmpty()) << name;
        for (qsizetype b = a + 1; b < own.size(); ++b) {
            EXPECT_FALSE(own[a]->geometry().intersects(own[b]->geometry()))
                << name << " and " << own[b]->objectName().toStdString();
        }
    }
}

}  // namespace
