#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "CCompareControl.h"
#include "CComparePanel.h"
#include "CKernelControl.h"
#include "CProbePanel.h"
#include "CTexelscopeDlg.h"
#include "CTileSetDialog.h"
#include "CViewLayout.h"
#include "CViewProbe.h"
#include "GuiTestSupport.h"
#include "InterpolationType.h"
#include "NativePath.h"

// A loaded reference as the window's entry "Reference": offered only while loaded, drawn as
// blocks at the picture positions its pixels' centres map to, measured at its own size, probed.
namespace {

constexpr int kRow = 2400;  // bytes of one 800-pixel BGR row
constexpr int kWidth = 30;
constexpr int kHeight = 20;
using View = std::vector<std::uint8_t>;

class ReferenceEntryGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::mt19937 random(11);
        picture = QImage(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
            }
        }
        picturePath = dir.filePath(QStringLiteral("picture.png"));
        ASSERT_TRUE(picture.save(picturePath));
        ASSERT_TRUE(ShowAndWait(dialog));
        ASSERT_TRUE(dialog.LoadPicture(picturePath));
        // About 53 view pixels a texel: a reference pixel of a threefold enlargement is about 18.
        dialog.SetRegion(0.1, 0.2, 0.5f);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }

    template <typename T>
    T* Child(const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }

    // The picture enlarged `factor` times by repeating each texel: the nearest texel of every
    // reference pixel's centre under the centre convention.
    QString NearestEnlargement(int factor) {
        QImage enlarged(kWidth * factor, kHeight * factor, QImage::Format_RGB32);
        for (int y = 0; y < enlarged.height(); ++y) {
            for (int x = 0; x < enlarged.width(); ++x) {
                enlarged.setPixel(x, y, picture.pixel(x / factor, y / factor));
            }
        }
        reference = enlarged;
        const QString path = dir.filePath(QStringLiteral("nearest.png"));
        EXPECT_TRUE(enlarged.save(path));
        return path;
    }

    void LoadReference(const QString& path) {
        ASSERT_TRUE(dialog.ReferenceEntry().LoadFile(NativePath::FromString(path), path).isEmpty());
        reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    }

    void Choose(const char* name, const MethodChoice& method) {
        auto* choice = Child<QComboBox>(name);
        const int index = choice->findData(CComparePanel::Data(method));
        ASSERT_GE(index, 0) << name << " offers " << method;
        choice->setCurrentIndex(index);
        emit choice->activated(index);
    }

    void Compare(const char* mode, const MethodChoice& a, const MethodChoice& b) {
        Choose("compareMethodA", a);
        Choose("compareMethodB", b);
        QTest::mouseClick(Child<QRadioButton>(mode), Qt::LeftButton);
        ASSERT_TRUE(WaitForFrames(dialog, 2));
    }

    // Whether a view pixel of a view of viewWidth x viewHeight (px, py from its top-left corner)
    // samples the picture within a hundredth of a texel of a texel's edge, where the reference's
    // block edge and the nearest texel's edge may round apart.
    bool NearTexelEdge(int viewWidth, int viewHeight, int px, int py) const {
        const CViewProbe::Sample sample =
            CViewProbe::SampleOf(dialog.CurrentZoomWindow(), viewWidth, viewHeight, px, py);
        const auto near = [](double at) { return std::abs(at - std::round(at)) < 0.01; };
        return near(double(sample.s) * kWidth) || near(double(sample.t) * kHeight);
    }

    QTemporaryDir dir;
    QImage picture;
    QImage reference;
    QString picturePath;
    CTexelscopeDlg dialog;
};

bool Offers(QComboBox* choice) {
    return choice->findData(CComparePanel::Data(MethodChoice::Reference())) >= 0;
}

bool OffersReference(const std::vector<CTileSetDialog::Entry>& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const CTileSetDialog::Entry& entry) {
        return entry.name == QStringLiteral("reference");
    });
}

TEST_F(ReferenceEntryGuiTest, TheEntryIsThereOnlyWhileAReferenceIsLoaded) {
    auto* a = Child<QComboBox>("compareMethodA");
    auto* b = Child<QComboBox>("compareMethodB");
    EXPECT_FALSE(Offers(a));
    EXPECT_FALSE(Offers(b));
    EXPECT_EQ(nullptr, dialog.Layout().Reference());
    EXPECT_FALSE(OffersReference(CKernelControl::Offered(MethodChoice(), true)));

    LoadReference(NearestEnlargement(3));
    EXPECT_TRUE(Offers(a));
    EXPECT_TRUE(Offers(b));
    EXPECT_EQ(QStringLiteral("Reference"),
              a->itemText(a->findData(CComparePanel::Data(MethodChoice::Reference()))));
    // The tile-set dialog offers it too, and All In One then shows it.
    QStringList offered;
    auto watch = WatchNextModal([&](QWidget* modal, ModalWatch&) {
        auto* tiles = qobject_cast<CTileSetDialog*>(modal);
        ASSERT_NE(nullptr, tiles);
        for (int i = 0; i < tiles->Choice(2)->count(); ++i) {
            offered << tiles->Choice(2)->itemData(i).toString();
        }
        tiles->Choice(2)->setCurrentIndex(tiles->Choice(2)->findData(QStringLiteral("reference")));
        tiles->accept();
    });
    ChooseFromWindowMenu(dialog, QStringLiteral("All In One &Tiles..."));
    ASSERT_TRUE(WaitUntil([&] { return watch->seen; }, 30000));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_TRUE(offered.contains(QStringLiteral("reference")));
    ASSERT_TRUE(dialog.Layout().IsAllInOne());
    const auto isReference = [](const MethodChoice& method) { return method.IsReference(); };
    EXPECT_EQ(1, std::count_if(dialog.Layout().Tiles().begin(), dialog.Layout().Tiles().end(),
                               isReference));
    Compare("compareSplit", InterpolationType::kNearest, MethodChoice::Reference());
    ASSERT_TRUE(dialog.Compare()->Settings().methodB.IsReference());

    // A new picture drops it: gone from the lists, B back to OpenGL Linear, the tile to its
    // default method.
    ASSERT_TRUE(dialog.LoadPicture(picturePath));
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_FALSE(Offers(a));
    EXPECT_FALSE(Offers(b));
    EXPECT_FALSE(dialog.Reference().Holds());
    EXPECT_EQ(MethodChoice(), dialog.Compare()->Settings().methodB);
    EXPECT_EQ(MethodChoice(InterpolationType::kNearest), dialog.Compare()->Settings().methodA);
    EXPECT_EQ(0, std::count_if(dialog.Layout().Tiles().begin(), dialog.Layout().Tiles().end(),
                               isReference));
    EXPECT_EQ(DefaultTiles()[2], dialog.Layout().Tiles()[2]);
}

// A reference that is an exact nearest-neighbour enlargement of the picture shows what OpenGL
// Nearest shows, pixel for pixel, but where a view pixel's sample lies on a texel's edge: in the
// comparison's difference and side by side in All In One.
TEST_F(ReferenceEntryGuiTest, ANearestEnlargementLinesUpWithTheNearestView) {
    LoadReference(NearestEnlargement(3));
    Compare("compareDifference", MethodChoice::Reference(), InterpolationType::kNearest);
    const View difference = MainView(dialog);
    int zero = 0;
    // Clear of the labels and the legend.
    for (int y = 60; y < 540; ++y) {
        for (int x = 10; x < 790; ++x) {
            const std::uint8_t* pixel = &difference[std::size_t(y) * kRow + 3 * x];
            if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) {
                ++zero;
            } else {
                EXPECT_TRUE(NearTexelEdge(800, 600, x, 599 - y))
                    << "the reference differs inside a texel at view pixel " << x << ", "
                    << 599 - y;
            }
        }
    }
    EXPECT_GT(zero, 480 * 780 * 9 / 10);

    // Side by side: the first tile the reference, the second OpenGL Nearest.
    Compare("compareOff", MethodChoice(), MethodChoice());
    TileSet tiles = DefaultTiles();
    tiles[0] = MethodChoice::Reference();
    tiles[1] = InterpolationType::kNearest;
    dialog.Kernels()->SetTiles(tiles);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    ASSERT_TRUE(dialog.Layout().IsAllInOne());
    const View tilesView = MainView(dialog);
    int same = 0;
    for (int y = 40; y < 196; ++y) {
        for (int x = 4; x < 262; ++x) {
            const std::uint8_t* left = &tilesView[std::size_t(y) * kRow + 3 * x];
            const std::uint8_t* right = &tilesView[std::size_t(y) * kRow + 3 * (x + 266)];
            if (std::equal(left, left + 3, right)) {
                ++same;
            } else {
                EXPECT_TRUE(NearTexelEdge(266, 200, x, 199 - y))
                    << "the reference's tile differs inside a texel at " << x << ", " << 199 - y;
            }
        }
    }
    EXPECT_GT(same, 156 * 258 * 9 / 10);
}

// The figures compare the other side's method resized to the reference's size: nothing at all
// for the method that made the reference, something for another.
TEST_F(ReferenceEntryGuiTest, AgainstTheMethodThatMadeItTheFiguresShowNoDifference) {
    const QString made = dir.filePath(QStringLiteral("catmull.png"));
    QProcess render;
    render.start(QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE),
                 {picturePath, QStringLiteral("--resize"), QStringLiteral("47x29"),
                  QStringLiteral("--method"), QStringLiteral("catmull-rom"),
                  QStringLiteral("--output"), made});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(0, render.exitCode()) << render.readAllStandardError().toStdString();
    LoadReference(made);
    auto* status = Child<QLabel>("statusLine");
    const auto figures = [&](const MethodChoice& a) {
        Compare("compareSplit", a, MethodChoice::Reference());
        EXPECT_TRUE(WaitForTicks(dialog, 2));
        return status->text();
    };
    const MethodChoice catmull = ParseMethod("catmull-rom").method.value();
    const QString same = figures(catmull);
    EXPECT_TRUE(same.contains(QStringLiteral(
        "B Reference: resized to the reference's size, max 0 mean 0.0000 psnr inf ssim 1.00000")))
        << same.toStdString();
    const QString other = figures(InterpolationType::kNearest);
    EXPECT_TRUE(other.contains(QStringLiteral("B Reference: resized to the reference's size")))
        << other.toStdString();
    EXPECT_FALSE(other.contains(QStringLiteral("max 0 "))) << other.toStdString();
}

// Over the reference's side the probe names the reference pixel whose block holds the point, its
// centre's picture position and its value, which is what the view shows there.
TEST_F(ReferenceEntryGuiTest, TheProbeGivesTheReferencePixelAndItsValue) {
    LoadReference(NearestEnlargement(3));
    Compare("compareSplit", MethodChoice::Reference(), InterpolationType::kLinear);
    for (const QPoint at : {QPoint(137, 211), QPoint(250, 420)}) {
        MoveOverRenderArea(dialog, at, Qt::NoButton);
        const auto readingOf = [&]() -> const ProbeReading* {
            for (const ProbeReading& reading : dialog.ProbePanel()->Readings()) {
                if (reading.method.IsReference() && reading.pixelX == at.x()) {
                    return &reading;
                }
            }
            return nullptr;
        };
        ASSERT_TRUE(WaitUntil([&] { return readingOf() != nullptr; }));
        const ProbeReading& reading = *readingOf();
        ASSERT_TRUE(reading.reference.has_value());
        const CViewProbe::Sample sample = CViewProbe::SampleOf(dialog.CurrentZoomWindow(), 800, 600,
                                                               reading.pixelX, reading.pixelY);
        const int column = int(std::floor(double(sample.s) * reference.width()));
        const int row =
            reference.height() - 1 - int(std::floor(double(sample.t) * reference.height()));
        EXPECT_EQ(column, reading.reference->column);
        EXPECT_EQ(row, reading.reference->row);
        EXPECT_DOUBLE_EQ((column + 0.5) / 3.0 - 0.5, reading.reference->x);
        EXPECT_DOUBLE_EQ((row + 0.5) / 3.0 - 0.5, reading.reference->y);
        const QRgb expected = reference.pixel(column, row);
        const std::array<int, 3> levels = {qRed(expected), qGreen(expected), qBlue(expected)};
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(levels[channel], std::lround(reading.explanation.value[channel] * 255.0));
            EXPECT_EQ(levels[channel], reading.rendered[channel]) << "what the view shows";
        }
        EXPECT_TRUE(
            dialog.ProbePanel()
                ->Lines()
                .join(QLatin1Char('\n'))
                .contains(
                    QStringLiteral("reference pixel %1, %2 of 90 x 60").arg(column).arg(row)));
    }
}

}  // namespace
