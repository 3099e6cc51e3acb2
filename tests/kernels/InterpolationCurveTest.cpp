#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "CInterpolationCurve.h"
#include "KernelWeights.h"

using namespace kernels;

namespace {

constexpr int kWidth = 165;  // The curve area of the main window.
constexpr int kCentre = kWidth / 2;

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

QImage DrawCurve(int type, int width = kWidth) {
    // Red underneath, so that a pixel the plot does not paint shows up.
    QImage image(width, CInterpolationCurve::kPlotHeight, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    CInterpolationCurve curve;
    curve.SetCurveType(type);
    QPainter painter(&image);
    curve.Draw(painter, width);
    painter.end();
    return image;
}

// The label boxes as left, top, right, bottom (right and bottom exclusive).
const QRect kLabelBoxes[] = {
    QRect(QPoint(0, 100), QPoint(29, 129)),
    QRect(QPoint(kWidth - 30, 100), QPoint(kWidth - 1, 129)),
    QRect(QPoint(kCentre + 10, 100), QPoint(kCentre + 39, 129)),
    QRect(QPoint(kCentre + 10, 0), QPoint(kCentre + 39, 19)),
};

bool InLabelBox(int x, int y) {
    return std::any_of(std::begin(kLabelBoxes), std::end(kLabelBoxes),
                       [&](const QRect& box) { return box.contains(x, y); });
}

struct CurveExtent {
    int topRow = 1000;
    int bottomRow = -1;
};

CurveExtent BlackExtent(const QImage& image) {
    CurveExtent extent;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == kBlack) {
                extent.topRow = std::min(extent.topRow, y);
                extent.bottomRow = std::max(extent.bottomRow, y);
            }
        }
    }
    return extent;
}

TEST(InterpolationCurve, MethodsWithoutAKernelLeaveTheAreaWhite) {
    for (const int type : std::initializer_list<int>{kNearest, kLinear, kBiLinear, -1}) {
        const QImage image = DrawCurve(type);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ASSERT_EQ(kWhite, image.pixel(x, y)) << "type " << type << " at " << x << "," << y;
            }
        }
    }
}

struct ExtentCase {
    int type;
    int topRow;
    int bottomRow;
};

class CurveExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(CurveExtentTest, CurveSpansTheKernelsRange) {
    const ExtentCase& c = GetParam();
    const QImage image = DrawCurve(c.type);
    const CurveExtent extent = BlackExtent(image);
    EXPECT_EQ(c.topRow, extent.topRow) << "type " << c.type;
    EXPECT_EQ(c.bottomRow, extent.bottomRow) << "type " << c.type;
    // Every column of the area holds a curve pixel: the polyline is connected. The labels are
    // drawn last and may cover the curve inside their boxes.
    for (int x = 0; x < kWidth; ++x) {
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            found = image.pixel(x, y) == kBlack ||
                    (InLabelBox(x, y) && y != 100 && image.pixel(x, y) == kBlue);
        }
        EXPECT_TRUE(found) << "type " << c.type << " column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CurveExtentTest,
                         ::testing::Values(ExtentCase{kBiCubicTriangular, 0, 100},
                                           ExtentCase{kBiCubicBell, 25, 100},
                                           ExtentCase{kBiCubicBSpline, 33, 100},
                                           ExtentCase{kBiCubicCatmullRom, 0, 107}));

TEST(InterpolationCurve, TriangularPeakFillsTwoColumns) {
    const QImage image = DrawCurve(kBiCubicTriangular);
    for (int x = 0; x < kWidth; ++x) {
        const bool black = image.pixel(x, 0) == kBlack;
        EXPECT_EQ(x == 82 || x == 83, black) << "column " << x;
    }
}

TEST(InterpolationCurve, PointsAreTruncatedRowsOneColumnApart) {
    CInterpolationCurve curve;
    curve.SetCurveType(kBiCubicTriangular);
    const std::vector<QPoint> points = curve.CurvePoints(kWidth);
    // The move to (0, 100), then 166 points: x just below 2 lands in column 165.
    ASSERT_EQ(167u, points.size());
    EXPECT_EQ(QPoint(0, 100), points[0]);
    EXPECT_EQ(QPoint(0, 100), points[1]);
    // x = -2 + 4/165: weight 0.01212, row 98.79, truncated (not rounded) to 98.
    EXPECT_EQ(QPoint(1, 98), points[2]);
    EXPECT_EQ(QPoint(82, 0), points[83]);
    EXPECT_EQ(QPoint(83, 0), points[84]);
    EXPECT_EQ(QPoint(165, 99), points.back());
    for (std::size_t k = 1; k < points.size(); ++k) {
        EXPECT_EQ(static_cast<int>(k) - 1, points[k].x());
    }
    curve.SetCurveType(kBiCubicCatmullRom);
    const auto catmull = curve.CurvePoints(kWidth);
    const auto lowest = std::max_element(catmull.begin(), catmull.end(),
                                         [](QPoint p, QPoint q) { return p.y() < q.y(); });
    // Weight -2/27: 100 + 7.41, truncated.
    EXPECT_EQ(107, lowest->y());
    curve.SetCurveType(kBiLinear);
    EXPECT_TRUE(curve.CurvePoints(kWidth).empty());
}

TEST(InterpolationCurve, AxesAreDottedBlueOnRowHundredAndTheCentreColumn) {
    for (const int type : {kBiCubicTriangular, kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom}) {
        const QImage image = DrawCurve(type);
        int rowBlue = 0;
        int rowWhite = 0;
        int columnBlue = 0;
        int columnWhite = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                ASSERT_TRUE(pixel == kWhite || pixel == kBlack || pixel == kBlue)
                    << "type " << type << " at " << x << "," << y << ": " << std::hex << pixel;
                const bool onAxis = y == 100 || x == kCentre;
                if (pixel == kBlue) {
                    EXPECT_TRUE(onAxis || InLabelBox(x, y))
                        << "type " << type << " blue at " << x << "," << y;
                }
                if (InLabelBox(x, y)) {
                    continue;
                }
                if (y == 100) {
                    rowBlue += pixel == kBlue;
                    rowWhite += pixel == kWhite;
                }
                if (x == kCentre) {
                    columnBlue += pixel == kBlue;
                    columnWhite += pixel == kWhite;
                }
            }
        }
        // Dotted: a good share of blue with gaps between.
        EXPECT_GT(rowBlue, 15) << "type " << type;
        EXPECT_GT(rowWhite, 15) << "type " << type;
        EXPECT_GT(columnBlue, 15) << "type " << type;
        EXPECT_GT(columnWhite, 15) << "type " << type;
        // Rows 99 and 101 carry no axis.
        for (int x = 31; x < kCentre; ++x) {
            EXPECT_NE(kBlue, image.pixel(x, 99)) << "type " << type << " column " << x;
            EXPECT_NE(kBlue, image.pixel(x, 101)) << "type " << type << " column " << x;
        }
    }
}

TEST(InterpolationCurve, LabelsAreDrawnInsideTheirBoxes) {
    const QImage image = DrawCurve(kBiCubicBell);
    for (const QRect& box : kLabelBoxes) {
        int glyphPixels = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                // Axis pixels do not count as text.
                if (y != 100 && x != kCentre && image.pixel(x, y) == kBlue) {
                    ++glyphPixels;
                }
            }
        }
        EXPECT_GT(glyphPixels, 10) << "box at " << box.left() << "," << box.top();
    }
    // The text is top-aligned: nothing in the lower rows of the boxes below the zero line.
    for (int y = 120; y < 130; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x == kCentre) {
                continue;
            }
            EXPECT_NE(kBlue, image.pixel(x, y)) << "at " << x << "," << y;
        }
    }
}

TEST(InterpolationCurve, OtherWidthsScaleTheGeometry) {
    const QImage image = DrawCurve(kBiCubicTriangular, 300);
    const CurveExtent extent = BlackExtent(image);
    EXPECT_EQ(0, extent.topRow);
    EXPECT_EQ(kBlack, image.pixel(150, 0));
    EXPECT_EQ(kBlack, image.pixel(299, 99));
    int centreBlue = 0;
    for (int y = 21; y < 99; ++y) {
        centreBlue += image.pixel(150, y) == kBlue;
    }
    EXPECT_GT(centreBlue, 10);
}

}  // namespace
