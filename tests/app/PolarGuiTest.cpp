#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRegularExpression>

#include "CKernelPanel.h"
#include "CPolarProgram.h"
#include "CProbePanel.h"
#include "CSeparableProgram.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "GuiTestSupport.h"
#include "KernelFamily.h"
#include "MethodChoice.h"
#include "ZoomWindow.h"

// The kernel family panel's Polar box and Anti-ringing spin box, and the polar entries' own
// settings as the panel carries them from one kernel to the next.
namespace {

using kernels::KernelFamily;

class PolarGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ShowAndWait(dialog));
        polar = dialog.findChild<QCheckBox*>(QStringLiteral("kernelPolar"));
        antiring = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("kernelAntiring"));
        ASSERT_NE(nullptr, polar);
        ASSERT_NE(nullptr, antiring);
    }
    void Pick(const char* name) {
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("kernelName"));
        const int index = list->findData(QString::fromLatin1(name));
        ASSERT_GE(index, 0) << name;
        list->setCurrentIndex(index);
        emit list->activated(index);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }
    static KernelFamily Named(const char* name) {
        return kernels::ParseKernelName(name).kernel.value_or(KernelFamily{});
    }
    const CSeparableProgram* Program() {
        return dynamic_cast<const CSeparableProgram*>(dialog.Layout().CurrentShader());
    }

    CTexelscopeDlg dialog;
    QCheckBox* polar = nullptr;
    QDoubleSpinBox* antiring = nullptr;
};

TEST_F(PolarGuiTest, ThePolarEntriesShowTheirOwnSettingsAndAreDrawnPolar) {
    Pick("ewa_lanczos4sharpest");
    EXPECT_EQ(MethodChoice::Family(Named("ewa_lanczos4sharpest")), dialog.Layout().Method());
    EXPECT_TRUE(polar->isChecked());
    EXPECT_FALSE(polar->isEnabled()) << "polar by itself";
    EXPECT_DOUBLE_EQ(0.8, antiring->value());
    EXPECT_EQ(0.05, antiring->singleStep());
    ASSERT_NE(nullptr, Program());
    EXPECT_TRUE(Program()->Kernel().polar);
    EXPECT_EQ(0.8, Program()->Kernel().antiring);
    // The window's start-up picture can be read back: on a software rasteriser its plain polar
    // view is drawn on the CPU, elsewhere by the GPU.
    ASSERT_NE(nullptr, Program()->Polar());
    EXPECT_EQ(Program()->Polar()->PlainOnCpu(), Program()->LastDrawWasOnCpu());
    // The next entry takes its own blur and strength, not the last one's.
    Pick("ewa_lanczossharp");
    EXPECT_EQ(MethodChoice::Family(Named("ewa_lanczossharp")), dialog.Layout().Method());
    EXPECT_EQ(0.0, antiring->value());
    Pick("lanczos3");
    EXPECT_EQ(MethodChoice::Family(Named("lanczos3")), dialog.Layout().Method());
    EXPECT_FALSE(polar->isChecked());
    EXPECT_TRUE(polar->isEnabled());
}

TEST_F(PolarGuiTest, TheBoxesChangeTheDrawnKernelWithoutANewProgram) {
    Pick("lanczos3");
    polar->setChecked(true);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(MethodChoice::Family(Named("lanczos3").WithPolar(true)), dialog.Layout().Method());
    ASSERT_NE(nullptr, Program());
    ASSERT_NE(nullptr, Program()->Polar());
    EXPECT_TRUE(Program()->Kernel().polar);
    const int programs = Program()->Polar()->ProgramCount();
    const int uploads = Program()->Polar()->ProfileUploads();
    antiring->setValue(0.55);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(MethodChoice::Family(Named("lanczos3").WithPolar(true).WithAntiring(0.55)),
              dialog.Layout().Method());
    EXPECT_EQ(0.55, Program()->Kernel().antiring);
    EXPECT_EQ(programs, Program()->Polar()->ProgramCount());
    EXPECT_EQ(uploads + 1, Program()->Polar()->ProfileUploads());
    // A separable entry drawn polar stays so, with its strength, through a change of entry.
    Pick("lanczos4");
    EXPECT_EQ(MethodChoice::Family(Named("lanczos4").WithPolar(true).WithAntiring(0.55)),
              dialog.Layout().Method());
    polar->setChecked(false);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_FALSE(Program()->Kernel().polar);
}

// The probe of a polar pixel: every texel of the disc's square with its distance, the corners
// past the disc weighing nothing, and what anti-ringing did.
TEST_F(PolarGuiTest, TheProbeExplainsAPolarPixelTapByTap) {
    Pick("ewa_lanczos4sharpest");
    dialog.SetZoomWindow(ZoomWindow{0.5f, 0.5f, 16.0f / 1024, 12.0f / 768});
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    MoveOverRenderArea(dialog, {125, 75}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {125, 75}, Qt::NoButton);
    const CProbePanel& panel = *dialog.ProbePanel();
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsProbePinned() && !panel.Readings().empty(); }));
    ASSERT_TRUE(panel.Current().has_value());
    EXPECT_EQ(MethodChoice::Family(Named("ewa_lanczos4sharpest")), *panel.Current());
    const ProbeReading* reading = nullptr;
    for (const ProbeReading& r : panel.Readings()) {
        reading = r.method == *panel.Current() ? &r : reading;
    }
    ASSERT_NE(nullptr, reading);
    const auto& taps = reading->explanation.taps;
    ASSERT_EQ(64u, taps.size());
    EXPECT_EQ(8, CProbePanel::GridSide(reading->explanation));
    int outside = 0;
    for (const auto& tap : taps) {
        EXPECT_GE(tap.distance, 0.0);
        outside += tap.outsideDisc ? 1 : 0;
        if (tap.outsideDisc) {
            EXPECT_EQ(0.0, tap.weight);
        }
    }
    EXPECT_TRUE(taps.front().outsideDisc) << "the square's corner lies past the disc";
    EXPECT_GT(outside, 8);
    EXPECT_TRUE(panel.TapList().contains(QStringLiteral("column row distance weight")));
    // The value before anti-ringing and each channel's range, on one line.
    EXPECT_EQ(1,
              panel.Lines()
                  .filter(QRegularExpression(QStringLiteral("^anti-ringing 0\\.80: [0-9. ]+ into "
                                                            "\\d+-\\d+ \\d+-\\d+ \\d+-\\d+$")))
                  .size())
        << panel.Lines().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
