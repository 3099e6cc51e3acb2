#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "CCompareView.h"
#include "CGLFont.h"
#include "CKernelControl.h"
#include "CProbePanel.h"
#include "CRenderView.h"
#include "CTexelscopeDlg.h"
#include "CViewLayout.h"
#include "GuiTestSupport.h"
#include "KernelFamily.h"
#include "KernelTable.h"
#include "MethodChoice.h"

// One caption per entry of the kernel table: every list of the window, All In One's tile label,
// the probe's header and the comparison's label name a method alike.

namespace {

using kernels::KernelEntry;
using kernels::KernelFamily;

struct CaptionCase {
    MethodChoice method;
    // How the window names it, and the label drawn over its views.
    std::string caption;
    std::u16string label;
};

std::u16string Capitals(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdU16String();
}

// Every entry at its defaults, and some with parameters of their own, blur, taper, anti-ringing
// or polar drawing, which follow the caption.
std::vector<CaptionCase> Cases() {
    std::vector<CaptionCase> cases;
    for (const KernelEntry& entry : kernels::KernelTable()) {
        if (entry.IsFixed()) {
            cases.push_back({MethodChoice(entry.fixed.method), entry.caption, entry.fixed.label});
            continue;
        }
        const MethodChoice method = MethodChoice::Family(*KernelFamily::FromEntry(entry));
        // "lanczos" at its defaults is lanczos3, "cubic" mitchell: those entries' captions.
        const KernelEntry* named = kernels::FindKernelEntry(method.Name());
        EXPECT_NE(nullptr, named) << entry.name << " at its defaults is " << method.Name();
        if (named != nullptr) {
            cases.push_back({method, named->caption, Capitals(named->caption)});
        }
    }
    const auto variant = [&cases](const char* key, const char* caption) {
        const MethodParse parse = ParseMethodKey(key);
        EXPECT_TRUE(parse.method.has_value()) << key;
        if (parse.method) {
            cases.push_back({*parse.method, caption, Capitals(caption)});
        }
    };
    variant("lanczos:5", "Lanczos r 5");
    variant("kaiser:3:8", "Kaiser beta 8");
    variant("cubic:0.3:0.3", "Cubic B 0.3 C 0.3");
    variant("cubic:0:0.5", "Cubic B 0 C 0.5");
    variant("lanczos3 blur 1.25 taper 0.5", "Lanczos 3 blur 1.25 taper 0.5");
    variant("spline36 polar antiring 0.5", "Spline 36 antiring 0.5 polar");
    variant("mitchell polar", "Mitchell polar");
    variant("ewa_lanczos4sharpest antiring 0", "EWA Lanczos 4 Sharpest antiring 0");
    return cases;
}

class CaptionGuiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ShowAndWait(dialog)); }

    QComboBox* List(const char* name) {
        return dialog.findChild<QComboBox*>(QString::fromLatin1(name));
    }
    static QVariant CompareData(const MethodChoice& method) {
        return method.IsFamily() ? QVariant(QString::fromStdString(method.Key()))
                                 : QVariant(method.Type());
    }
    void PickCompare(const char* name, const MethodChoice& method) {
        QComboBox* list = List(name);
        const int index = list->findData(CompareData(method));
        ASSERT_GE(index, 0) << name << " lacks " << method.Key();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    CTexelscopeDlg dialog;
};

TEST_F(CaptionGuiTest, EveryEntryHasOneCaptionInTheListsTilesProbeAndComparison) {
    const std::vector<CaptionCase> cases = Cases();
    ASSERT_GT(cases.size(), kernels::KernelTable().size());
    QComboBox* more = List("kernelName");
    CProbePanel probe;
    for (const CaptionCase& c : cases) {
        const std::string key = c.method.Key();
        const QString caption = QString::fromStdString(c.caption);
        EXPECT_EQ(c.caption, c.method.Caption()) << key;
        EXPECT_EQ(c.label, c.method.Label()) << key;

        // More kernels names its presets by their captions (the rest by the entry's, with the
        // parameters in the rows below).
        const int preset = more->findData(QString::fromStdString(key));
        if (preset >= 0) {
            EXPECT_EQ(caption, more->itemText(preset)) << key;
        }
        // The tile set offers it (the chosen More kernels kernel among the presets).
        bool offered = false;
        for (const CTileSetDialog::Entry& entry : CKernelControl::Offered(c.method, true)) {
            if (entry.name == QString::fromStdString(key)) {
                offered = true;
                EXPECT_EQ(caption, entry.text) << key << " in the tile set";
            }
        }
        EXPECT_TRUE(offered) << key << " in the tile set";
        // The probe's header line names the method under it.
        ProbeReading reading;
        reading.method = c.method;
        probe.Show({reading}, c.method, false);
        const QStringList lines = probe.Lines();
        ASSERT_GE(lines.size(), 2) << key;
        EXPECT_EQ(caption, lines[1]) << key << " in the probe";
    }

    // All In One's tiles, seven at a time: each label the caption in capitals, or the entry's
    // caption alone where that is too wide for the tile.
    for (std::size_t first = 0; first < cases.size(); first += 7) {
        TileSet tiles = DefaultTiles();
        for (std::size_t i = 0; i < tiles.size() && first + i < cases.size(); ++i) {
            tiles[i] = cases[first + i].method;
        }
        dialog.Kernels()->SetTiles(tiles);
        ASSERT_TRUE(WaitForFrames(dialog, 1));
        ASSERT_EQ(7u, dialog.Layout().Views().size());
        for (std::size_t i = 0; i < tiles.size() && first + i < cases.size(); ++i) {
            const CaptionCase& c = cases[first + i];
            const CGLText* label = dialog.Layout().Views()[i]->Label();
            ASSERT_NE(nullptr, label);
            EXPECT_TRUE(label->Text() == c.label || label->Text() == c.method.ShortLabel())
                << c.method.Key()
                << " tile: " << QString::fromStdU16String(label->Text()).toStdString();
            if (c.method.IsFamily()) {
                EXPECT_EQ(Capitals(c.method.Kernel().EntryCaption()), c.method.ShortLabel());
                EXPECT_TRUE(c.label.starts_with(c.method.ShortLabel())) << c.method.Key();
            }
        }
    }
    dialog.Kernels()->SetTiles(DefaultTiles());

    // The comparison's lists and its labels: each entry as A against a fixed method as B, chosen
    // in More kernels first, so that those that are no preset are in the lists too.
    QTest::mouseClick(dialog.findChild<QRadioButton*>(QStringLiteral("compareSplit")),
                      Qt::LeftButton);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const CaptionCase& a = cases[i];
        const CaptionCase& b = cases[i % 7];
        if (a.method.IsFamily()) {
            dialog.Kernels()->Show(a.method);
        }
        PickCompare("compareMethodA", a.method);
        PickCompare("compareMethodB", b.method);
        ASSERT_TRUE(WaitForFrames(dialog, 1));
        for (const auto& [list, c] : {std::pair{"compareMethodA", &a}, {"compareMethodB", &b}}) {
            EXPECT_EQ(QString::fromStdString(c->caption), List(list)->currentText())
                << c->method.Key() << " in " << list;
        }
        const CCompareView* compare = dialog.Layout().CompareView();
        ASSERT_NE(nullptr, compare);
        EXPECT_EQ(a.label, compare->LabelA()) << a.method.Key();
        EXPECT_EQ(b.label, compare->LabelB()) << b.method.Key();
    }
}

}  // namespace
