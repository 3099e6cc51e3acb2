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
#include <algorithm>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>

#include "CCompareControl.h"
#include "CComparePanel.h"
#include "CGLFont.h"
#include "CImageIO.h"
#include "CInterpolationCurve.h"
#include "CKernelControl.h"
#include "CKernelPanel.h"
#include "CProbePanel.h"
#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CSeparableReference.h"
#include "CTexelscopeDlg.h"
#include "CTileSetDialog.h"
#include "CViewLayout.h"
#include "GuiTestSupport.h"
#include "KernelFamily.h"
#include "MethodChoice.h"

namespace {

using kernels::KernelFamily;
using View = std::vector<std::uint8_t>;

// Channels of two 800 x 600 views that differ by more than `levels`, inside the view's blue
// frame.
int Differing(const View& a, const View& b, int levels) {
    int count = 0;
    for (std::size_t y = 1; y < 599; ++y) {
        for (std::size_t x = 3; x < 3 * 799; ++x) {
            const std::size_t i = y * 2400 + x;
            count += std::abs(int(a[i]) - int(b[i])) > levels ? 1 : 0;
        }
    }
    return count;
}

class KernelFamilyGuiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ShowAndWait(dialog)); }

    template <typename T>
    T* Child(const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    CKernelPanel* Panel() { return Child<CKernelPanel>("kernelPanel"); }
    // As the user picks an entry of a list: the entry becomes current and the choice is told.
    void Pick(const char* name, const QString& data) {
        auto* choice = Child<QComboBox>(name);
        const int index = choice->findData(data);
        ASSERT_GE(index, 0) << name << " " << data.toStdString();
        choice->setCurrentIndex(index);
        emit choice->activated(index);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }
    const CSeparableProgram* FamilyProgram() {
        return dynamic_cast<const CSeparableProgram*>(dialog.Layout().CurrentShader());
    }
    // A random picture of our own in the window, so that every kernel's view differs from the
    // others', and its texels for the CPU reference.
    void LoadRandomPicture(int width, int height) {
        std::mt19937 random(11);
        QImage image(width, height, QImage::Format_RGB888);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Smooth enough to stay well inside 0..255 through the negative lobes, rough
                // enough that the kernels differ.
                const int base = 64 + int(random() % 128);
                image.setPixelColor(x, y, QColor(base, 255 - base, (x * 7 + y * 3) % 200 + 28));
            }
        }
        const QString path = folder.filePath(QStringLiteral("random.png"));
        ASSERT_TRUE(image.save(path));
        ASSERT_TRUE(dialog.LoadPicture(path));
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        ImageBuffer picture;
        ASSERT_TRUE(CImageIO().LoadPicture(NativePath::FromString(path), nullptr, picture));
        ASSERT_EQ(PixelLayout::Bgr8, picture.layout);
        reference = std::make_unique<CReferenceRenderer>(picture.width, picture.height,
                                                         picture.pixels.get());
    }
    View Expected(const KernelFamily& kernel) {
        return CSeparableReference(*reference, kernels::DescribeFamilyKernel(kernel), false)
            .RenderBgr(dialog.CurrentZoomWindow(), 800, 600);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sent to a control of the window, as the user's key reaches whatever has the focus.
        QTest::keyClick(Child<QWidget>("control1002"), Qt::Key(key), modifiers);
    }

    QTemporaryDir folder;
    std::unique_ptr<CReferenceRenderer> reference;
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
    EXPECT_GT(PlaceOnWindow(panel).x(),
              PlaceOnWindow(Child<QWidget>("interpolationGroup")).right());
    EXPECT_GT(PlaceOnWindow(panel).y(), PlaceOnWindow(Child<QWidget>("probePanel")).bottom());
    const QList<QWidget*> controls = WindowControls(dialog);
    ASSERT_GE(controls.size(), 11);
    for (qsizetype a = 0; a < controls.size(); ++a) {
        const QRect place = PlaceOnWindow(controls[a]);
        const std::string name = controls[a]->objectName().toStdString();
        EXPECT_TRUE(dialog.rect().contains(place)) << name;
        for (qsizetype b = a + 1; b < controls.size(); ++b) {
            EXPECT_FALSE(place.intersects(PlaceOnWindow(controls[b])))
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

// A kernel chosen by name is drawn at once in the single view, as the CPU draws it; a change of B
// or C is drawn by the same program with new weights, nothing rebuilt; a method button and the
// More kernels entry take turns in one exclusive group.
TEST_F(KernelFamilyGuiTest, TheChosenKernelIsDrawnAtOnceAndBAndCRedrawWithoutARebuild) {
    LoadRandomPicture(48, 36);
    dialog.SetRegion(0.2, 0.25, 0.3f);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const View linear = MainView(dialog);
    for (const char* name : {"lanczos3", "robidoux-sharp", "spline36", "lanczos4"}) {
        Pick("kernelName", QString::fromLatin1(name));
        const KernelFamily kernel = *kernels::ParseKernelName(name).kernel;
        EXPECT_TRUE(Panel()->Button()->isChecked()) << name;
        EXPECT_FALSE(Child<QRadioButton>("control1002")->isChecked()) << name;
        EXPECT_EQ(MethodChoice::Family(kernel), dialog.Layout().Method()) << name;
        const View shown = MainView(dialog);
        EXPECT_EQ(0, Differing(shown, Expected(kernel), 1)) << name << " against the CPU";
        EXPECT_GT(Differing(shown, linear, 4), 1000) << name << " is not the linear view";
    }
    // The curve follows, over the kernel's support, and the frequency response with it.
    ASSERT_TRUE(dialog.Curve().Kernel().has_value());
    EXPECT_EQ("Lanczos 4", dialog.Curve().Kernel()->caption);
    EXPECT_EQ(4.0, dialog.Curve().Kernel()->support);
    EXPECT_EQ(QStringLiteral("+4.0"),
              CInterpolationCurve::Labels(*dialog.Curve().Kernel(), 165)[1].text);
    ClickControl(dialog, 1005);
    EXPECT_EQ(5, dialog.Curve().CurveType()) << "a fixed method's own curve again";

    Pick("kernelName", QStringLiteral("mitchell"));
    const CSeparableProgram* program = FamilyProgram();
    ASSERT_NE(nullptr, program);
    const int builds = dialog.Layout().BuildCount();
    const View mitchell = MainView(dialog);
    auto* b = Child<QDoubleSpinBox>("kernelB");
    auto* c = Child<QDoubleSpinBox>("kernelC");
    ASSERT_TRUE(b->isEnabled());
    b->setValue(0.0);
    c->setValue(1.0);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(program, FamilyProgram()) << "the same program, given new weights";
    EXPECT_EQ(builds, dialog.Layout().BuildCount());
    EXPECT_EQ("Cubic B 0 C 1", program->Kernel().caption);
    EXPECT_EQ(KernelFamily::Cubic(0.0, 1.0).Weight(0.75), program->Kernel().weight(0.75));
    EXPECT_EQ(QStringLiteral("cubic"), Child<QComboBox>("kernelName")->currentData().toString());
    const View sharp = MainView(dialog);
    EXPECT_GT(Differing(sharp, mitchell, 2), 1000);
    EXPECT_EQ(0, Differing(sharp, Expected(KernelFamily::Cubic(0.0, 1.0)), 1));
    EXPECT_FALSE(Child<QDoubleSpinBox>("kernelRadius")->isEnabled()) << "the radius is Lanczos's";

    // The radius chooses among the Lanczos kernels, and the cubic's controls grey out.
    Pick("kernelName", QStringLiteral("lanczos2"));
    Child<QDoubleSpinBox>("kernelRadius")->setValue(3);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(KernelFamily::Lanczos(3), dialog.Layout().Method().Kernel());
    EXPECT_EQ(QStringLiteral("Lanczos 3"), Child<QComboBox>("kernelName")->currentText());
    EXPECT_FALSE(b->isEnabled());

    // A method button leaves the family; the More kernels entry brings the kernel back.
    ClickControl(dialog, 1007);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_FALSE(Panel()->Button()->isChecked());
    EXPECT_EQ(MethodChoice(6), dialog.Layout().Method());
    ClickControl(dialog, CKernelPanel::kButtonId);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(MethodChoice::Family(KernelFamily::Lanczos(3)), dialog.Layout().Method());
}

// The cubic presets' list fills B and C, the curve's caption follows, and the spin boxes take the
// digits and arrows typed into them rather than the window.
TEST_F(KernelFamilyGuiTest, ThePresetsFillBAndCAndTheFieldsKeepTheirKeys) {
    Pick("kernelName", QStringLiteral("lanczos2"));
    Pick("kernelName", QStringLiteral("cubic"));
    Pick("kernelCubicPreset", QStringLiteral("catmull-rom"));
    auto* b = Child<QDoubleSpinBox>("kernelB");
    auto* c = Child<QDoubleSpinBox>("kernelC");
    EXPECT_DOUBLE_EQ(0.0, b->value());
    EXPECT_DOUBLE_EQ(0.5, c->value());
    EXPECT_EQ(MethodChoice::Family(KernelFamily::Cubic(0.0, 0.5)), dialog.Layout().Method())
        << "the family's cubic, not the fixed Catmull-Rom method";
    Pick("kernelCubicPreset", QStringLiteral("robidoux-sharp"));
    EXPECT_EQ(QStringLiteral("Robidoux Sharp"), Child<QComboBox>("kernelName")->currentText());

    // Typed into C: "1", Enter. Neither the 1 (method key) nor an arrow (pan) reaches the window.
    const ZoomWindow before = dialog.CurrentZoomWindow();
    c->setFocus();
    c->selectAll();
    QTest::keyClicks(c, QStringLiteral("1"));
    QTest::keyClick(c, Qt::Key_Return);
    QTest::keyClick(c, Qt::Key_Up);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_NEAR(1.05, c->value(), 1e-9) << "typed 1, then one step up";
    EXPECT_TRUE(Panel()->Button()->isChecked());
    EXPECT_NEAR(1.05, dialog.Layout().Method().Kernel().C(), 1e-9);
    EXPECT_EQ(before.x, dialog.CurrentZoomWindow().x);
    EXPECT_EQ(before.y, dialog.CurrentZoomWindow().y);
}

// 9 chooses More kernels wherever the focus is, K steps to the next kernel and Shift+K back, T
// opens the tile set.
TEST_F(KernelFamilyGuiTest, TheKeysReachTheFamily) {
    Key(Qt::Key_9);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_TRUE(Panel()->Button()->isChecked());
    EXPECT_EQ("mitchell", dialog.Layout().Method().Name());
    const QStringList names = CKernelPanel::Names();
    ASSERT_EQ(QStringLiteral("mitchell"), names.front());
    Key(Qt::Key_K);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(names[1].toStdString(), dialog.Layout().Method().Name());
    Key(Qt::Key_K, Qt::ShiftModifier);
    Key(Qt::Key_K, Qt::ShiftModifier);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // Back past the first to the last entry, the free cubic (mitchell's B and C kept).
    EXPECT_EQ(QStringLiteral("cubic"), Child<QComboBox>("kernelName")->currentData().toString());
    EXPECT_EQ(MethodChoice::Family(KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0)),
              dialog.Layout().Method());
    // K from a method button's view chooses the next kernel and shows it.
    ClickControl(dialog, 1001);
    Key(Qt::Key_K);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ("mitchell", dialog.Layout().Method().Name());

    auto watch = WatchNextModal([](QWidget* modal, ModalWatch&) { modal->close(); });
    Key(Qt::Key_T);
    ASSERT_TRUE(WaitUntil([&] { return watch->seen; }));
    EXPECT_EQ(QStringLiteral("CTileSetDialog"), watch->className);
}

// The tile set, chosen in its dialog from the window's menu: seven tiles, each drawn by its own
// kernel and labelled with its name and parameters; "Default" puts the seven methods back.
TEST_F(KernelFamilyGuiTest, TheTileSetDialogSetsTheSevenTilesAndTheirLabels) {
    const QStringList wanted = {QStringLiteral("catmull-rom"), QStringLiteral("mitchell"),
                                QStringLiteral("lanczos2"),    QStringLiteral("lanczos3"),
                                QStringLiteral("lanczos4"),    QStringLiteral("spline36"),
                                QStringLiteral("robidoux")};
    QStringList offered;
    auto watch = WatchNextModal([&](QWidget* modal, ModalWatch&) {
        auto* tiles = qobject_cast<CTileSetDialog*>(modal);
        ASSERT_NE(nullptr, tiles);
        for (int i = 0; i < tiles->Choice(0)->count(); ++i) {
            offered << tiles->Choice(0)->itemData(i).toString();
        }
        for (int tile = 0; tile < CTileSetDialog::kTiles; ++tile) {
            QComboBox* choice = tiles->Choice(tile);
            choice->setCurrentIndex(choice->findData(wanted[tile]));
        }
        tiles->accept();
    });
    // The window's menu has the entry.
    ChooseFromWindowMenu(dialog, QStringLiteral("All In One &Tiles..."));
    ASSERT_TRUE(WaitUntil([&] { return watch->seen; }, 30000));
    ASSERT_TRUE(watch->seen);
    for (const QString& name : wanted) {
        EXPECT_TRUE(offered.contains(name)) << name.toStdString();
    }
    EXPECT_GE(offered.size(), 16) << "the seven and the nine presets";
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    ASSERT_TRUE(dialog.Layout().IsAllInOne()) << "the tiles are shown at once";
    EXPECT_TRUE(Child<QRadioButton>("control1008")->isChecked());
    ASSERT_EQ(7u, dialog.Layout().Views().size());
    // Each tile's label is its kernel's caption, in capitals as the fixed methods' are.
    const std::u16string labels[] = {u"GLSL BI-CUBIC CATMULL",
                                     u"MITCHELL",
                                     u"LANCZOS 2",
                                     u"LANCZOS 3",
                                     u"LANCZOS 4",
                                     u"SPLINE 36",
                                     u"ROBIDOUX"};
    for (std::size_t tile = 0; tile < 7; ++tile) {
        EXPECT_EQ(wanted[int(tile)].toStdString(), dialog.Layout().Tiles()[tile].Name());
        const CGLText* label = dialog.Layout().Views()[tile]->Label();
        ASSERT_NE(nullptr, label);
        const std::u16string& text = label->Text();
        EXPECT_TRUE(text == labels[tile] || text == dialog.Layout().Tiles()[tile].ShortLabel())
            << wanted[int(tile)].toStdString();
    }
    EXPECT_EQ(wanted, dialog.Settings().Tiles()) << "kept for the next run";
    // The status line names the tile under the pointer by its kernel.
    std::optional<QPoint> over;
    for (int y = 10; y < 600 && !over; y += 20) {
        for (int x = 10; x < 800 && !over; x += 20) {
            if (dialog.Layout().ViewAt(x, y) == dialog.Layout().Views()[4]) {
                over = QPoint(x, y);
            }
        }
    }
    ASSERT_TRUE(over.has_value());
    MoveOverRenderArea(dialog, *over, Qt::NoButton);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    // The status line follows the pointer on its own timer. The move is sent again while waiting:
    // the closed dialog and menu can leave a crossing event in the queue that takes the pointer
    // off the render area after the first move.
    EXPECT_TRUE(WaitUntil([&] {
        if (dialog.StatusText().contains(QStringLiteral("Lanczos 4"))) {
            return true;
        }
        MoveOverRenderArea(dialog, *over, Qt::NoButton);
        return false;
    })) << dialog.StatusText().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return dialog.ProbePanel()->Current()->Name() == "lanczos4"; }))
        << "and so does the probe: " << dialog.ProbePanel()->Current()->Name();

    // Default: the seven methods again.
    auto reset = WatchNextModal([](QWidget* modal, ModalWatch&) {
        auto* tiles = qobject_cast<CTileSetDialog*>(modal);
        ASSERT_NE(nullptr, tiles);
        QTest::mouseClick(tiles->findChild<QPushButton*>(QStringLiteral("tileSetDefault")),
                          Qt::LeftButton);
        tiles->accept();
    });
    dialog.Kernels()->ChooseTiles(&dialog);
    ASSERT_TRUE(reset->seen);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(DefaultTiles(), dialog.Layout().Tiles());
}

// The dialog's words for where each tile is drawn hold for the frame: with Tile 1 the one nearest
// filter among linear ones, the one tile without blends is where the text puts Tile 1.
TEST_F(KernelFamilyGuiTest, TheTileSetDialogSaysWhereItsTilesAreDrawn) {
    QString hint;
    auto watch = WatchNextModal([&](QWidget* modal, ModalWatch&) {
        auto* tiles = qobject_cast<CTileSetDialog*>(modal);
        ASSERT_NE(nullptr, tiles);
        hint = tiles->findChild<QLabel*>(QStringLiteral("tileSetHint"))->text();
        for (int tile = 0; tile < CTileSetDialog::kTiles; ++tile) {
            QComboBox* choice = tiles->Choice(tile);
            choice->setCurrentIndex(
                choice->findData(tile == 0 ? QStringLiteral("nearest") : QStringLiteral("linear")));
        }
        tiles->accept();
    });
    dialog.Kernels()->ChooseTiles(&dialog);
    ASSERT_TRUE(watch->seen);
    EXPECT_TRUE(hint.contains(QStringLiteral("Tile 1 at the bottom left"))) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QStringLiteral("Tile 7 alone at the top left")))
        << hint.toStdString();
    ASSERT_TRUE(dialog.Layout().IsAllInOne());
    // About 5 tile pixels a texel over the chart's start region: blocks for the nearest filter,
    // ramps for the linear one.
    dialog.SetRegion(0.4, 0.25, 0.05f);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const std::vector<std::uint8_t> view = MainView(dialog);
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = view.data() + y * 2400 + 3 * x;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Tiles from the frame's lower-left corner, bottom-up as the frame's rows are.
    std::vector<int> blockTiles;
    for (int tile = 0; tile < 7; ++tile) {
        const int left = 266 * (tile % 3);
        const int bottom = 200 * (tile / 3);
        int ramps = 0;
        // Above the label band and inside the frame line.
        for (int y = bottom + 20; y < bottom + 197; ++y) {
            for (int x = left + 3; x < left + 262; ++x) {
                ramps += at(x, y) != at(x - 1, y) && at(x, y) != at(x + 1, y) ? 1 : 0;
            }
        }
        if (ramps == 0) {
            blockTiles.push_back(tile);
        }
    }
    EXPECT_EQ(std::vector<int>{0}, blockTiles) << "only the bottom-left tile is the nearest one";
}

// The probe explains a wide kernel's pixel with all its taps: 6 x 6 for lanczos3 and spline36,
// 8 x 8 for lanczos4, in a grid that fits the panel.
TEST_F(KernelFamilyGuiTest, TheProbeShowsEveryTapOfTheWideKernels) {
    struct Case {
        const char* name;
        int side;
    };
    // A click pins the probe, which then stays on its pixel whatever the pointer does.
    Key(Qt::Key_9);
    MoveOverRenderArea(dialog, {300, 200}, Qt::LeftButton);
    MoveOverRenderArea(dialog, {300, 200}, Qt::NoButton);
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsProbePinned(); }));
    for (const Case c :
         {Case{"mitchell", 4}, Case{"lanczos3", 6}, Case{"spline36", 6}, Case{"lanczos4", 8}}) {
        Pick("kernelName", QString::fromLatin1(c.name));
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        const CProbePanel& probe = *dialog.ProbePanel();
        ASSERT_TRUE(probe.Current().has_value()) << c.name;
        EXPECT_EQ(c.name, probe.Current()->Name());
        const ProbeReading* reading = nullptr;
        for (const ProbeReading& r : probe.Readings()) {
            reading = r.method == *probe.Current() ? &r : reading;
        }
        ASSERT_NE(nullptr, reading) << c.name;
        EXPECT_EQ(size_t(c.side * c.side), reading->explanation.taps.size()) << c.name;
        EXPECT_EQ(c.side, CProbePanel::GridSide(reading->explanation));
        double sum = 0.0;
        for (const CReferenceRenderer::Tap& tap : reading->explanation.taps) {
            sum += tap.weight;
        }
        EXPECT_NEAR(1.0, sum, 1e-9) << c.name;
        const QString text = probe.Lines().join(QLatin1Char('\n'));
        EXPECT_EQ(c.side > 4, text.contains(QStringLiteral("%1 x %1 taps").arg(c.side))) << c.name;
        if (c.side > 4) {
            const CProbePanel::CellPlace place = probe.WideCell(c.side);
            EXPECT_GE(place.left, 8);
            EXPECT_LE(place.left + c.side * place.width, probe.width() - 4) << c.name;
            EXPECT_GE(place.width, 40) << c.name << ": wide enough for a weight";
        }
        // The list ends with the kernel shown, after the seven.
        EXPECT_EQ(8u, probe.Readings().size()) << c.name;
    }
}

// The comparison's lists offer the family's presets and the More kernels choice; compared, a
// family kernel is drawn as in its own view.
TEST_F(KernelFamilyGuiTest, TheComparisonTakesTheFamilyKernels) {
    Pick("kernelName", QStringLiteral("cubic"));
    Child<QDoubleSpinBox>("kernelB")->setValue(0.25);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const std::string own = dialog.Layout().Method().Name();
    EXPECT_EQ("cubic:0.25:0.3333333333333333", own) << "C kept exactly while B changed";
    auto* a = Child<QComboBox>("compareMethodA");
    auto* b = Child<QComboBox>("compareMethodB");
    for (QComboBox* list : {a, b}) {
        EXPECT_GE(list->findData(QStringLiteral("lanczos3")), 0);
        EXPECT_GE(list->findData(QString::fromStdString(own)), 0) << "the More kernels choice";
    }
    const View single = MainView(dialog);
    Pick("compareMethodA", QString::fromStdString(own));
    Pick("compareMethodB", QStringLiteral("lanczos3"));
    QTest::mouseClick(Child<QRadioButton>("compareSplit"), Qt::LeftButton);
    ASSERT_TRUE(WaitForFrames(dialog, 3));
    EXPECT_EQ(MethodChoice::Family(KernelFamily::Lanczos(3)), dialog.Compare()->Settings().methodB);
    const View split = MainView(dialog);
    // Left of the divider, A is the single view's kernel.
    int differing = 0;
    // Rows (from the bottom) clear of the sides' labels at the bottom; columns inside the frame.
    for (int y = 30; y < 599; ++y) {
        for (int x = 3; x < 3 * 380; ++x) {
            const std::size_t i = size_t(y) * 2400 + x;
            differing += split[i] != single[i] ? 1 : 0;
        }
    }
    EXPECT_EQ(0, differing);
}

// What the window saves is what texelscope-render writes for the same names, byte for byte: a
// family kernel in the single view, a cubic of the user's own, and All In One set to seven
// kernels of the family and the fixed methods.
TEST_F(KernelFamilyGuiTest, TheWindowDrawsWhatTheCommandLineDrawsForTheSameNames) {
    const auto readAll = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString tiles =
        QStringLiteral("catmull-rom,mitchell,lanczos2,lanczos3,lanczos4,spline36,robidoux");
    struct Case {
        const char* method;
        const char* what;
    };
    for (const Case c : {Case{"lanczos4", "a preset"}, Case{"cubic:0.2:0.6", "a cubic of its own"},
                         Case{"all", "seven tiles"}}) {
        if (QLatin1String(c.method) == QLatin1String("all")) {
            TileSet set = DefaultTiles();
            const QStringList names = tiles.split(QLatin1Char(','));
            for (std::size_t i = 0; i < set.size(); ++i) {
                set[i] = *ParseMethod(names[int(i)].toStdString()).method;
            }
            dialog.Kernels()->SetTiles(set);
        } else if (QLatin1String(c.method) == QLatin1String("lanczos4")) {
            Pick("kernelName", QStringLiteral("lanczos4"));
        } else {
            Pick("kernelName", QStringLiteral("cubic"));
            Child<QDoubleSpinBox>("kernelB")->setValue(0.2);
            Child<QDoubleSpinBox>("kernelC")->setValue(0.6);
        }
        dialog.SetRegion(0.3, 0.2, 0.25f);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        if (QLatin1String(c.method) != QLatin1String("all")) {
            ASSERT_EQ(c.method, dialog.Layout().Method().Name());
        }
        const QString fromWindow = folder.filePath(QStringLiteral("window.bmp"));
        ASSERT_TRUE(dialog.SavePicture(fromWindow));
        const QString fromRenderer = folder.filePath(QStringLiteral("renderer.bmp"));
        QStringList arguments = {QStringLiteral("--method"), QString::fromLatin1(c.method),
                                 QStringLiteral("--region"), QStringLiteral("0.3,0.2,0.25"),
                                 QStringLiteral("--output"), fromRenderer};
        if (QLatin1String(c.method) == QLatin1String("all")) {
            arguments << QStringLiteral("--tiles") << tiles;
        }
        QProcess renderer;
        renderer.start(QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE), arguments);
        ASSERT_TRUE(renderer.waitForFinished(60000));
        ASSERT_EQ(0, renderer.exitCode()) << renderer.readAllStandardError().toStdString();
        const QByteArray saved = readAll(fromWindow);
        ASSERT_EQ(1440054, saved.size());
        EXPECT_TRUE(saved == readAll(fromRenderer)) << c.what;
    }
}

// The next run starts where this one ended: the More kernels kernel shown, its B and C, and
// All In One's tiles.
TEST_F(KernelFamilyGuiTest, TheNextRunShowsTheKernelAndTheTilesOfThisOne) {
    Pick("kernelName", QStringLiteral("cubic"));
    Child<QDoubleSpinBox>("kernelB")->setValue(0.6);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    TileSet tiles = DefaultTiles();
    tiles[2] = MethodChoice::Family(KernelFamily::Lanczos(3));
    tiles[5] = MethodChoice::Family(KernelFamily::Spline16());
    dialog.Kernels()->SetTiles(tiles);
    ClickControl(dialog, CKernelPanel::kButtonId);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const MethodChoice chosen = dialog.Layout().Method();
    EXPECT_EQ(MethodChoice::Family(KernelFamily::Cubic(0.6, 1.0 / 3.0)), chosen);
    dialog.hide();

    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    ASSERT_TRUE(WaitForFrames(next, 2));
    EXPECT_EQ(chosen, next.Layout().Method());
    auto* button = next.findChild<QRadioButton*>(QStringLiteral("control1015"));
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->isChecked());
    EXPECT_DOUBLE_EQ(0.6, next.findChild<QDoubleSpinBox*>(QStringLiteral("kernelB"))->value());
    EXPECT_EQ(tiles, next.Layout().Tiles());
    ClickControl(next, 1008);
    ASSERT_TRUE(WaitForFrames(next, 2));
    ASSERT_EQ(7u, next.Layout().Views().size());
    EXPECT_EQ(u"LANCZOS 3", next.Layout().Views()[2]->Label()->Text());
}

// Every entry of the kernel table is in each of the window's lists: the method group's seven in
// the tile set and the comparison's lists, each family entry by its own name in the More kernels
// list and, by its own name or as its defaults' kernel ("lanczos" as lanczos3, "cubic" at its
// defaults as mitchell), in the tile set and the comparison's lists.
TEST_F(KernelFamilyGuiTest, EveryEntryOfTheTableIsInEveryListOfTheWindow) {
    const auto names = [](const QComboBox* list, auto name) {
        QStringList found;
        for (int i = 0; i < list->count(); ++i) {
            found << name(list->itemData(i));
        }
        return found;
    };
    const auto asText = [](const QVariant& data) { return data.toString(); };
    const auto asMethod = [](const QVariant& data) {
        return QString::fromStdString(CComparePanel::MethodOf(data).Name());
    };
    QStringList offered;
    auto watch = WatchNextModal([&](QWidget* modal, ModalWatch&) {
        auto* tiles = qobject_cast<CTileSetDialog*>(modal);
        ASSERT_NE(nullptr, tiles);
        for (int tile = 0; tile < CTileSetDialog::kTiles; ++tile) {
            EXPECT_EQ(names(tiles->Choice(0), asText), names(tiles->Choice(tile), asText));
        }
        offered = names(tiles->Choice(0), asText);
        tiles->reject();
    });
    dialog.Kernels()->ChooseTiles(&dialog);
    ASSERT_TRUE(watch->seen);
    const QStringList tileSet = offered;
    const QStringList more = names(Child<QComboBox>("kernelName"), asText);
    const QStringList compareA = names(Child<QComboBox>("compareMethodA"), asMethod);
    const QStringList compareB = names(Child<QComboBox>("compareMethodB"), asMethod);

    int family = 0;
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        const QString own = QString::fromLatin1(entry.name);
        const MethodChoice method = entry.IsFixed()
                                        ? MethodChoice(entry.fixed.method)
                                        : MethodChoice::Family(*KernelFamily::FromEntry(entry));
        const QString named = QString::fromStdString(method.Name());
        if (!entry.IsFixed()) {
            ++family;
            EXPECT_TRUE(more.contains(own)) << entry.name << " in More kernels";
        }
        for (const auto& [list, what] :
             {std::pair{&tileSet, "the tile set"}, std::pair{&compareA, "Compare A"},
              std::pair{&compareB, "Compare B"}}) {
            EXPECT_TRUE(list->contains(own) || list->contains(named))
                << entry.name << " in " << what;
        }
    }
    EXPECT_GT(family, 20);
    // And every preset by its name, bspline and catmull-rom as the method group's.
    for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
        const QString name = QString::fromLatin1(preset.name);
        for (const QStringList* list : {&tileSet, &compareA, &compareB}) {
            EXPECT_TRUE(list->contains(name)) << preset.name;
        }
    }
}

// The third row edits the chosen entry's own parameters: its labels and ranges follow the entry
// of the table, a change is the kernel of that parameter, and entries without any grey it out.
TEST_F(KernelFamilyGuiTest, TheEntrysOwnParametersAreEditedInTheRowThatFollowsIt) {
    const std::array<QDoubleSpinBox*, 2> boxes = {Child<QDoubleSpinBox>("kernelRadius"),
                                                  Child<QDoubleSpinBox>("kernelParameter2")};
    ASSERT_NE(nullptr, boxes[0]);
    ASSERT_NE(nullptr, boxes[1]);
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        if (entry.IsFixed()) {
            continue;
        }
        Pick("kernelName", QString::fromLatin1(entry.name));
        const KernelFamily chosen = dialog.Layout().Method().Kernel();
        // The cubic's B and C are the row above; a named Lanczos has the radius of lanczos:R.
        const std::size_t count =
            chosen.Kind() == kernels::FamilyKind::Cubic ? 0 : entry.parameters.size();
        const std::size_t enabled = chosen.Kind() == kernels::FamilyKind::Lanczos ? 1 : count;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(i < enabled, boxes[i]->isEnabled()) << entry.name << " " << i;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const kernels::KernelParameter& parameter = entry.parameters[i];
            EXPECT_EQ(parameter.minimum, boxes[i]->minimum()) << entry.name;
            EXPECT_EQ(parameter.maximum, boxes[i]->maximum()) << entry.name;
            EXPECT_EQ(chosen.Args()[i], boxes[i]->value()) << entry.name;
            // A value between the limits, which no entry has as its default.
            const double value =
                std::round((parameter.minimum + 0.37 * (parameter.maximum - parameter.minimum)) *
                           100.0) /
                100.0;
            boxes[i]->setValue(value);
            ASSERT_TRUE(WaitForFrames(dialog, 1));
            const KernelFamily changed = dialog.Layout().Method().Kernel();
            EXPECT_EQ(value, changed.Args()[i]) << entry.name << " " << parameter.name;
            const std::string name = changed.Name();
            EXPECT_TRUE(name.starts_with(std::string(entry.name) + ":")) << name;
            EXPECT_EQ(changed, kernels::ParseKernelName(name).kernel) << name;
            EXPECT_EQ(QString::fromLatin1(entry.name),
                      Child<QComboBox>("kernelName")->currentData().toString())
                << name;
        }
    }

    // Hann's radius from 3 to 4.5; Lanczos of any radius from 1 to 8, shown as the free
    // Lanczos, its whole radii as the named kernels.
    Pick("kernelName", QStringLiteral("hann"));
    EXPECT_EQ(3.0, boxes[0]->value());
    boxes[0]->setValue(4.5);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ("hann:4.5", dialog.Layout().Method().Name());
    EXPECT_EQ(QStringLiteral("Hann r 4.5"),
              QString::fromStdString(dialog.Layout().Method().Caption()));
    Pick("kernelName", QStringLiteral("lanczos3"));
    EXPECT_EQ(1.0, boxes[0]->minimum());
    EXPECT_EQ(8.0, boxes[0]->maximum());
    boxes[0]->setValue(2.5);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ(KernelFamily::Lanczos(2.5), dialog.Layout().Method().Kernel());
    EXPECT_EQ(QStringLiteral("lanczos"), Child<QComboBox>("kernelName")->currentData().toString());
    boxes[0]->setValue(2.0);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ(QStringLiteral("Lanczos 2"), Child<QComboBox>("kernelName")->currentText());
    // A kernel without parameters greys the row and keeps the last ones shown.
    Pick("kernelName", QStringLiteral("spline36"));
    EXPECT_FALSE(boxes[0]->isEnabled());
    EXPECT_EQ(2.0, boxes[0]->value());
}

// Blur and taper change the kernel drawn (as the CPU draws it) and its curve, survive a change of
// kernel within what the new one takes, and at 1 and 0 change nothing. Supports stay within 4.
TEST_F(KernelFamilyGuiTest, BlurAndTaperChangeTheDrawnKernelAndSurviveAChangeOfKernel) {
    LoadRandomPicture(48, 36);
    dialog.SetRegion(0.2, 0.25, 0.3f);
    Pick("kernelName", QStringLiteral("lanczos3"));
    const View plain = MainView(dialog);
    auto* blur = Child<QDoubleSpinBox>("kernelBlur");
    auto* taper = Child<QDoubleSpinBox>("kernelTaper");
    ASSERT_NE(nullptr, blur);
    ASSERT_NE(nullptr, taper);
    EXPECT_EQ(1.0, blur->value());
    EXPECT_EQ(0.0, taper->value());
    EXPECT_EQ(KernelFamily::kMinBlur, blur->minimum());
    EXPECT_EQ(KernelFamily::kMaxBlur, blur->maximum());
    EXPECT_EQ(2.99, taper->maximum()) << "below lanczos3's radius";

    struct Case {
        double blur;
        double taper;
    };
    for (const Case c : {Case{1.25, 0.0}, Case{1.25, 1.0}, Case{0.8, 0.5}}) {
        blur->setValue(c.blur);
        taper->setValue(c.taper);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
        const KernelFamily expected = KernelFamily::Lanczos(3).WithBlur(c.blur).WithTaper(c.taper);
        EXPECT_EQ(MethodChoice::Family(expected), dialog.Layout().Method()) << c.blur;
        const View shown = MainView(dialog);
        EXPECT_EQ(0, Differing(shown, Expected(expected), 1)) << c.blur << " " << c.taper;
        EXPECT_GT(Differing(shown, plain, 2), 1000) << c.blur << " " << c.taper;
        ASSERT_TRUE(dialog.Curve().Kernel().has_value());
        EXPECT_DOUBLE_EQ(3.0 * c.blur, dialog.Curve().Kernel()->support);
        EXPECT_DOUBLE_EQ(expected.Weight(0.9), dialog.Curve().Kernel()->weight(0.9));
    }

    // Kept through the list, the cubic presets and the free cubic, each drawn so.
    Pick("kernelName", QStringLiteral("hann"));
    EXPECT_EQ(kernels::ParseKernelName("hann").kernel->WithBlur(0.8).WithTaper(0.5),
              dialog.Layout().Method().Kernel());
    EXPECT_EQ(0.8, blur->value());
    EXPECT_EQ(0.5, taper->value());
    Pick("kernelCubicPreset", QStringLiteral("catmull-rom"));
    EXPECT_EQ(KernelFamily::Cubic(0.0, 0.5).WithBlur(0.8).WithTaper(0.5),
              dialog.Layout().Method().Kernel());
    EXPECT_EQ(0,
              Differing(MainView(dialog),
                        Expected(KernelFamily::Cubic(0.0, 0.5).WithBlur(0.8).WithTaper(0.5)), 1));
    // Clamped where the new kernel takes less: lanczos2's taper stays below 2, and a blur of 3
    // fits a radius of 8 only up to 2.
    taper->setValue(2.5);
    Pick("kernelName", QStringLiteral("lanczos2"));
    EXPECT_EQ(KernelFamily::Lanczos(2).WithBlur(0.8).WithTaper(1.99),
              dialog.Layout().Method().Kernel());
    EXPECT_EQ(1.99, taper->value());
    blur->setValue(3.0);
    Child<QDoubleSpinBox>("kernelRadius")->setValue(8.0);
    ASSERT_TRUE(WaitForFrames(dialog, 1));
    EXPECT_EQ(KernelFamily::Lanczos(8).WithBlur(2.0).WithTaper(1.99),
              dialog.Layout().Method().Kernel());
    EXPECT_EQ(2.0, blur->maximum());
    EXPECT_EQ(2.0, blur->value());

    // Back at 1 and 0: the plain kernel, drawn exactly as before.
    Pick("kernelName", QStringLiteral("lanczos3"));
    blur->setValue(1.0);
    taper->setValue(0.0);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(MethodChoice::Family(KernelFamily::Lanczos(3)), dialog.Layout().Method());
    EXPECT_EQ(0, Differing(MainView(dialog), plain, 0));
}

// A blurred, tapered More kernels choice is offered as itself, blur and taper included, by the
// comparison's lists and the tile set; compared, it is what its own view draws.
TEST_F(KernelFamilyGuiTest, TheListsOfferTheChosenKernelWithItsBlurAndTaper) {
    LoadRandomPicture(48, 36);
    dialog.SetRegion(0.2, 0.25, 0.3f);
    Pick("kernelName", QStringLiteral("lanczos3"));
    Child<QDoubleSpinBox>("kernelBlur")->setValue(1.25);
    Child<QDoubleSpinBox>("kernelTaper")->setValue(0.5);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const MethodChoice chosen =
        MethodChoice::Family(KernelFamily::Lanczos(3).WithBlur(1.25).WithTaper(0.5));
    ASSERT_EQ(chosen, dialog.Layout().Method());
    const QString key = QStringLiteral("lanczos3 blur 1.25 taper 0.5");
    EXPECT_EQ(key.toStdString(), chosen.Key());
    for (const char* list : {"compareMethodA", "compareMethodB"}) {
        EXPECT_GE(Child<QComboBox>(list)->findData(QStringLiteral("lanczos3")), 0) << list;
        EXPECT_GE(Child<QComboBox>(list)->findData(key), 0) << list;
    }
    const auto offered = CKernelControl::Offered(chosen, true);
    EXPECT_TRUE(
        std::any_of(offered.begin(), offered.end(),
                    [&key](const CTileSetDialog::Entry& entry) { return entry.name == key; }));
    const View single = MainView(dialog);
    Pick("compareMethodA", key);
    Pick("compareMethodB", key);
    QTest::mouseClick(Child<QRadioButton>("compareSplit"), Qt::LeftButton);
    ASSERT_TRUE(WaitForFrames(dialog, 3));
    EXPECT_EQ(chosen, dialog.Compare()->Settings().methodA);
    EXPECT_EQ(chosen, dialog.Compare()->Settings().methodB);
    QTest::mouseClick(Child<QRadioButton>("compareOff"), Qt::LeftButton);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(0, Differing(MainView(dialog), single, 0));
}

// The next run shows the More kernels kernel with its blur and taper and the entry's parameters.
TEST_F(KernelFamilyGuiTest, TheNextRunKeepsTheBlurTaperAndParametersOfThisOne) {
    Pick("kernelName", QStringLiteral("kaiser"));
    Child<QDoubleSpinBox>("kernelParameter2")->setValue(4.0);
    Child<QDoubleSpinBox>("kernelBlur")->setValue(1.2);
    Child<QDoubleSpinBox>("kernelTaper")->setValue(0.75);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    const MethodChoice chosen = dialog.Layout().Method();
    EXPECT_EQ(kernels::ParseKernelName("kaiser:3:4").kernel->WithBlur(1.2).WithTaper(0.75),
              chosen.Kernel());
    dialog.hide();

    CTexelscopeDlg next;
    ASSERT_TRUE(ShowAndWait(next));
    ASSERT_TRUE(WaitForFrames(next, 2));
    EXPECT_EQ(chosen, next.Layout().Method());
    const auto value = [&next](const char* name) {
        return next.findChild<QDoubleSpinBox*>(QString::fromLatin1(name))->value();
    };
    EXPECT_EQ(1.2, value("kernelBlur"));
    EXPECT_EQ(0.75, value("kernelTaper"));
    EXPECT_EQ(3.0, value("kernelRadius"));
    EXPECT_EQ(4.0, value("kernelParameter2"));
    EXPECT_EQ(QStringLiteral("kaiser"),
              next.findChild<QComboBox*>(QStringLiteral("kernelName"))->currentData().toString());
}

}  // namespace
