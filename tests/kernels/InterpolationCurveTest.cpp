#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "CInterpolationCurve.h"
#include "KernelDescription.h"
#include "KernelWeights.h"

using namespace kernels;

namespace {

constexpr int kWidth = 165;  // The curve area of the main window.
constexpr int kCentre = kWidth / 2;

constexpr int kAllMethods[] = {kNearest,     kLinear,         kBiLinear,         kBiCubicTriangular,
                               kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom};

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

std::vector<QPoint> Points(int type, int width = kWidth) {
    CInterpolationCurve curve;
    curve.SetCurveType(type);
    return curve.CurvePoints(width);
}

KernelDescription Lanczos(int radius) {
    const double r = radius;
    auto sinc = [](double x) {
        return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    };
    return {"lanczos" + std::to_string(radius),
            r,
            [=](double x) { return std::fabs(x) < r ? sinc(x) * sinc(x / r) : 0.0; },
            {},
            {}};
}

// The Mitchell-Netravali cubic with parameters B and C.
KernelDescription Cubic(double b, double c) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "cubic %g %g", b, c);
    return {caption,
            2.0,
            [=](double x) {
                const double f = std::fabs(x);
                if (f < 1.0) {
                    return ((12 - 9 * b - 6 * c) * f * f * f + (-18 + 12 * b + 6 * c) * f * f +
                            (6 - 2 * b)) /
                           6;
                }
                if (f < 2.0) {
                    return ((-b - 6 * c) * f * f * f + (6 * b + 30 * c) * f * f +
                            (-12 * b - 48 * c) * f + (8 * b + 24 * c)) /
                           6;
                }
                return 0.0;
            },
            {},
            {}};
}

QImage DrawKernel(const KernelDescription& kernel, int width = kWidth) {
    QImage image(width, CInterpolationCurve::kPlotHeight, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    CInterpolationCurve curve;
    curve.SetKernel(kernel);
    QPainter painter(&image);
    curve.Draw(painter, width);
    painter.end();
    return image;
}

// The label boxes of the window's plot, left, top, right, bottom (right and bottom exclusive):
// the x values below the lowest curve (row 107), weight 1 in the top left corner and the
// caption in the top right corner.
const QRect kLabelBoxes[] = {
    QRect(QPoint(0, 108), QPoint(29, 129)),
    QRect(QPoint(kWidth - 30, 108), QPoint(kWidth - 1, 129)),
    QRect(QPoint(kCentre + 10, 108), QPoint(kCentre + 39, 129)),
    QRect(QPoint(0, 0), QPoint(29, 19)),
    QRect(QPoint(106, 0), QPoint(kWidth - 2, 13)),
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

int CountInBox(const QImage& image, const QRect& box, QRgb colour) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST(InterpolationCurve, NumbersThatAreNoMethodLeaveTheAreaWhite) {
    for (const int type : {-1, 7}) {
        const QImage image = DrawCurve(type);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ASSERT_EQ(kWhite, image.pixel(x, y)) << "type " << type << " at " << x << "," << y;
            }
        }
        EXPECT_TRUE(Points(type).empty());
        EXPECT_TRUE(CInterpolationCurve::Labels(type, kWidth).empty());
        EXPECT_TRUE(CInterpolationCurve::Caption(type).isEmpty());
    }
}

struct ExtentCase {
    int type;
    int topRow;
    int bottomRow;
};

class CurveExtentTest : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(CurveExtentTest, CurveSpansTheKernelsRangeInEveryColumn) {
    const ExtentCase& c = GetParam();
    const QImage image = DrawCurve(c.type);
    const CurveExtent extent = BlackExtent(image);
    EXPECT_EQ(c.topRow, extent.topRow) << "type " << c.type;
    EXPECT_EQ(c.bottomRow, extent.bottomRow) << "type " << c.type;
    // Every column of the area holds a curve pixel: the polyline is connected, and no label
    // covers any part of it.
    for (int x = 0; x < kWidth; ++x) {
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            found = image.pixel(x, y) == kBlack;
        }
        EXPECT_TRUE(found) << "type " << c.type << " column " << x;
    }
}

// The tent's peak is one row down: its weight in the two middle columns is 1 - 2/165.
INSTANTIATE_TEST_SUITE_P(
    Methods, CurveExtentTest,
    ::testing::Values(ExtentCase{kNearest, 0, 100}, ExtentCase{kLinear, 1, 100},
                      ExtentCase{kBiLinear, 1, 100}, ExtentCase{kBiCubicTriangular, 0, 100},
                      ExtentCase{kBiCubicBell, 25, 100}, ExtentCase{kBiCubicBSpline, 33, 100},
                      ExtentCase{kBiCubicCatmullRom, 0, 107}));

TEST(InterpolationCurve, TriangularPeakFillsTwoColumns) {
    const QImage image = DrawCurve(kBiCubicTriangular);
    for (int x = 0; x < kWidth; ++x) {
        const bool black = image.pixel(x, 0) == kBlack;
        EXPECT_EQ(x == 82 || x == 83, black) << "column " << x;
    }
}

TEST(InterpolationCurve, PointsAreTruncatedRowsOneColumnApart) {
    const std::vector<QPoint> points = Points(kBiCubicTriangular);
    // The move to (0, 100), then 166 points: x just below 2 lands in column 165.
    ASSERT_EQ(167u, points.size());
    EXPECT_EQ(QPoint(0, 100), points[0]);
    EXPECT_EQ(QPoint(0, 100), points[1]);
    // x = -2 + 4/165: weight 0.01212, row 98.79, truncated (not rounded) to 98.
    EXPECT_EQ(QPoint(1, 98), points[2]);
    EXPECT_EQ(QPoint(82, 0), points[83]);
    EXPECT_EQ(QPoint(83, 0), points[84]);
    EXPECT_EQ(QPoint(165, 99), points.back());
    for (const int type : kAllMethods) {
        const std::vector<QPoint> any = Points(type);
        ASSERT_EQ(167u, any.size()) << "type " << type;
        for (std::size_t k = 1; k < any.size(); ++k) {
            EXPECT_EQ(static_cast<int>(k) - 1, any[k].x()) << "type " << type;
        }
    }
    const auto catmull = Points(kBiCubicCatmullRom);
    const auto lowest = std::max_element(catmull.begin(), catmull.end(),
                                         [](QPoint p, QPoint q) { return p.y() < q.y(); });
    // Weight -2/27: 100 + 7.41, truncated.
    EXPECT_EQ(107, lowest->y());
}

TEST(InterpolationCurve, BoxJumpsBetweenTheColumnsAroundPlusMinusAHalf) {
    // x = -0.5 falls at column 61.875 and x = +0.5 at column 103.125.
    const std::vector<QPoint> points = Points(kNearest);
    for (std::size_t k = 1; k < points.size(); ++k) {
        const int column = points[k].x();
        EXPECT_EQ(column >= 62 && column <= 103 ? 0 : 100, points[k].y()) << "column " << column;
    }
    const QImage image = DrawCurve(kNearest);
    for (int x = 0; x < kWidth; ++x) {
        EXPECT_EQ(x >= 62 && x <= 103, image.pixel(x, 0) == kBlack) << "top, column " << x;
        EXPECT_EQ(x <= 61 || x >= 104, image.pixel(x, 100) == kBlack) << "zero row, column " << x;
    }
    // Each side is one line from the zero row to the top, over the two columns around it.
    for (int y = 1; y < 100; ++y) {
        EXPECT_TRUE(image.pixel(61, y) == kBlack || image.pixel(62, y) == kBlack) << "row " << y;
        EXPECT_TRUE(image.pixel(103, y) == kBlack || image.pixel(104, y) == kBlack) << "row " << y;
        for (int x = 63; x <= 102; ++x) {
            ASSERT_NE(kBlack, image.pixel(x, y)) << "inside the box at " << x << "," << y;
        }
    }
}

TEST(InterpolationCurve, TentHasItsCornersAtZeroAndPlusMinusOne) {
    for (const int type : {kLinear, kBiLinear}) {
        const std::vector<QPoint> points = Points(type);
        // Column c is x = -2 + 4c/165: x = -1 falls at column 41.25, x = +1 at column 123.75.
        EXPECT_EQ(QPoint(41, 100), points[42]) << "type " << type;
        EXPECT_EQ(QPoint(42, 98), points[43]) << "type " << type;
        EXPECT_EQ(QPoint(82, 1), points[83]) << "type " << type;
        EXPECT_EQ(QPoint(83, 1), points[84]) << "type " << type;
        EXPECT_EQ(QPoint(123, 98), points[124]) << "type " << type;
        EXPECT_EQ(QPoint(124, 100), points[125]) << "type " << type;
        for (std::size_t k = 1; k < points.size(); ++k) {
            const int column = points[k].x();
            if (column <= 41 || column >= 124) {
                EXPECT_EQ(100, points[k].y()) << "type " << type << " column " << column;
            }
        }
        // Straight sides: the rise per column is 100 x 4/165 = 2.42 rows, 2 or 3 after
        // truncation.
        for (std::size_t k = 43; k < 83; ++k) {
            const int rise = points[k].y() - points[k + 1].y();
            EXPECT_TRUE(rise == 2 || rise == 3) << "type " << type << " column " << k - 1;
        }
    }
    // Both linear methods plot the same tent.
    EXPECT_EQ(Points(kLinear), Points(kBiLinear));
    EXPECT_EQ(DrawCurve(kLinear), DrawCurve(kBiLinear));
}

TEST(InterpolationCurve, CaptionsNameTheKernels) {
    struct CaptionCase {
        int type;
        const char* caption;
    };
    const CaptionCase cases[] = {
        {kNearest, "box (nearest)"},
        {kLinear, "tent (linear)"},
        {kBiLinear, "tent (linear)"},
        {kBiCubicTriangular, "triangular"},
        {kBiCubicBell, "bell"},
        {kBiCubicBSpline, "B-spline"},
        {kBiCubicCatmullRom, "Catmull-Rom"},
    };
    for (const CaptionCase& c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.caption), CInterpolationCurve::Caption(c.type));
        const auto labels = CInterpolationCurve::Labels(c.type, kWidth);
        ASSERT_EQ(5u, labels.size());
        EXPECT_EQ(QString::fromLatin1(c.caption), labels.back().text);
        EXPECT_TRUE(labels.back().caption);
    }
    // The caption drawn is the method's own: one text per kernel.
    const QImage box = DrawCurve(kNearest);
    const QImage tent = DrawCurve(kLinear);
    const QImage bell = DrawCurve(kBiCubicBell);
    const QRect captionBox = kLabelBoxes[4];
    EXPECT_NE(box.copy(captionBox), tent.copy(captionBox));
    EXPECT_NE(bell.copy(captionBox), tent.copy(captionBox));
    // The short caption is right-aligned: nothing in the left half of its box.
    EXPECT_EQ(0, CountInBox(bell, QRect(captionBox.left(), 0, 30, 14), kBlue));
    EXPECT_GT(CountInBox(bell, QRect(captionBox.right() - 16, 0, 17, 14), kBlue), 10);
}

TEST(InterpolationCurve, LabelBoxesAreWhereTheWindowsPlotHasThem) {
    for (const int type : kAllMethods) {
        const auto labels = CInterpolationCurve::Labels(type, kWidth);
        ASSERT_EQ(std::size(kLabelBoxes), labels.size()) << "type " << type;
        for (std::size_t k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(kLabelBoxes[k], labels[k].box) << "type " << type << " label " << k;
        }
        EXPECT_EQ(QStringLiteral("-2.0"), labels[0].text);
        EXPECT_EQ(QStringLiteral("+2.0"), labels[1].text);
        EXPECT_EQ(QStringLiteral("0.0"), labels[2].text);
        EXPECT_EQ(QStringLiteral("1.0"), labels[3].text);
    }
}

// No curve pixel and no axis pixel in any label's box, every label drawn in its box and not cut
// off by it.
void ExpectLabelsClear(const std::vector<CInterpolationCurve::Label>& labels,
                       const std::vector<QPoint>& points, const QImage& image, int zeroRow,
                       const std::string& name) {
    const int width = image.width();
    ASSERT_EQ(5u, labels.size()) << name;
    // From the geometry, whatever is drawn last: a curve segment between two neighbouring
    // points covers at most the rectangle they span.
    for (std::size_t k = 1; k < points.size(); ++k) {
        const QRect span = QRect(points[k - 1], points[k]).normalized();
        for (const auto& label : labels) {
            EXPECT_FALSE(span.intersects(label.box))
                << name << ": segment to " << points[k].x() << "," << points[k].y()
                << " crosses the label " << label.text.toStdString();
        }
    }
    for (std::size_t a = 0; a < labels.size(); ++a) {
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
            EXPECT_FALSE(labels[a].box.intersects(labels[b].box)) << name << ": " << a << ", " << b;
        }
    }
    for (const auto& label : labels) {
        const QRect& box = label.box;
        ASSERT_TRUE(QRect(0, 0, width, CInterpolationCurve::kPlotHeight).contains(box)) << name;
        const bool onCentre = box.left() <= width / 2 && box.right() >= width / 2;
        const bool onZeroRow = box.top() <= zeroRow && box.bottom() >= zeroRow;
        EXPECT_FALSE(onCentre || onZeroRow)
            << name << ": an axis runs through " << label.text.toStdString();
        int glyphs = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                ASSERT_TRUE(pixel == kWhite || pixel == kBlue)
                    << name << ": " << std::hex << pixel << std::dec << " at " << x << "," << y
                    << " in the label " << label.text.toStdString();
                glyphs += pixel == kBlue ? 1 : 0;
            }
        }
        EXPECT_GT(glyphs, 10) << name << " label " << label.text.toStdString();
        // Not cut off: the box's far side from the alignment stays clear, and so does its
        // bottom.
        const int farColumn = label.alignRight ? box.left() : box.right();
        EXPECT_EQ(0, CountInBox(image, QRect(farColumn, box.top(), 1, box.height()), kBlue))
            << name << " label " << label.text.toStdString();
        EXPECT_EQ(0, CountInBox(image, QRect(box.left(), box.bottom(), box.width(), 1), kBlue))
            << name << " label " << label.text.toStdString();
    }
}

// A caption drawn without its clip: the blue pixels inside its box and outside it.
struct CaptionInk {
    int inside = 0;
    int outside = 0;
};
CaptionInk DrawUnclipped(const CInterpolationCurve::Label& label) {
    // A margin around the plot's size so that whatever would spill out of the box shows.
    const QPoint offset(100, 60);
    QImage image(kWidth + 200, CInterpolationCurve::kPlotHeight + 120, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    painter.setPen(kBlue);
    painter.setFont(plotpainting::LabelFont(&image, plotpainting::CellHeightOf(label)));
    const QRect box = label.box.translated(offset);
    painter.drawText(box, (label.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                     label.text);
    painter.end();
    CaptionInk ink;
    ink.inside = CountInBox(image, box, kBlue);
    ink.outside = CountInBox(image, image.rect(), kBlue) - ink.inside;
    return ink;
}

// The family's long names are neither cut off by their box nor drawn over by a curve; short
// ones keep the one-line box of the seven methods.
TEST(InterpolationCurve, LongCaptionsFitTheirBoxAndStayClearOfTheCurve) {
    struct Case {
        const char* caption;
        KernelDescription kernel;
        // Whether it keeps the one-line box of the caption's own size.
        bool asItIs;
    };
    const Case cases[] = {
        {"mitchell", Cubic(1.0 / 3.0, 1.0 / 3.0), true},
        {"lanczos4", Lanczos(4), true},
        {"robidoux-sharp", Cubic(0.2620145123990142, 0.3689927438004929), false},
        {"cubic:0.3:0.3", Cubic(0.3, 0.3), false},
        {"cubic:-0.3782:-0.3109", Cubic(-0.3782, -0.3109), false},
        {"cubic:-1:2", Cubic(-1.0, 2.0), false},
    };
    for (const Case& c : cases) {
        KernelDescription kernel = c.kernel;
        kernel.caption = c.caption;
        const auto labels = CInterpolationCurve::Labels(kernel, kWidth);
        ASSERT_EQ(5u, labels.size());
        const CInterpolationCurve::Label& caption = labels.back();
        QString joined = caption.text;
        joined.remove(QLatin1Char('\n'));
        EXPECT_EQ(QString::fromLatin1(c.caption), joined) << "nothing of the name is lost";
        EXPECT_EQ(kLabelBoxes[4].topLeft(), caption.box.topLeft()) << c.caption;
        EXPECT_EQ(kLabelBoxes[4].right(), caption.box.right()) << c.caption;
        EXPECT_LE(caption.box.bottom(), CInterpolationCurve::kCaptionLowestBottom - 1);
        EXPECT_GE(plotpainting::CellHeightOf(caption), plotpainting::kSmallestCaptionCell);
        if (c.asItIs) {
            EXPECT_EQ(kLabelBoxes[4], caption.box) << c.caption;
            EXPECT_EQ(QString::fromLatin1(c.caption), caption.text);
            EXPECT_EQ(plotpainting::kCaptionCellHeight, plotpainting::CellHeightOf(caption));
        }
        const CaptionInk ink = DrawUnclipped(caption);
        EXPECT_GT(ink.inside, 20) << c.caption;
        EXPECT_EQ(0, ink.outside) << c.caption << ": the box cuts it off";
        const CInterpolationCurve::Scale scale = CInterpolationCurve::ScaleOf(kernel, kWidth);
        ExpectLabelsClear(labels, CInterpolationCurve::CurvePoints(kernel, kWidth),
                          DrawKernel(kernel), scale.zeroRow, c.caption);
    }
    // A name that fits no way is cut short with an ellipsis, never past the box.
    KernelDescription longest = Cubic(0.37821575509399867, 0.31089212245300067);
    longest.caption = "cubic:0.37821575509399867:0.31089212245300067";
    const CInterpolationCurve::Label caption = CInterpolationCurve::Labels(longest, kWidth).back();
    EXPECT_TRUE(caption.text.contains(QChar(0x2026))) << caption.text.toStdString();
    EXPECT_TRUE(caption.text.startsWith(QStringLiteral("cubic:"))) << caption.text.toStdString();
    EXPECT_EQ(0, DrawUnclipped(caption).outside);
}

class NoOverlapTest : public ::testing::TestWithParam<int> {};

// For every method, at the window's width and at a wider one.
TEST_P(NoOverlapTest, CurvesAndAxesStayOutOfTheLabels) {
    const int width = GetParam();
    for (const int type : kAllMethods) {
        ExpectLabelsClear(CInterpolationCurve::Labels(type, width), Points(type, width),
                          DrawCurve(type, width), 100,
                          "type " + std::to_string(type) + " width " + std::to_string(width));
    }
}

// Kernels beyond the seven: wider supports, deeper lobes and a peak above 1 scale the plot
// down so that the whole curve stays above the x labels.
TEST_P(NoOverlapTest, ScaledKernelsStayOutOfTheLabels) {
    const int width = GetParam();
    for (const KernelDescription& kernel :
         {Lanczos(3), Lanczos(4), Cubic(0.0, 2.0), Cubic(-1.0, 0.0)}) {
        const std::vector<QPoint> points = CInterpolationCurve::CurvePoints(kernel, width);
        const CInterpolationCurve::Scale scale = CInterpolationCurve::ScaleOf(kernel, width);
        EXPECT_LT(scale.rowsPerUnit, 100.0) << kernel.caption;
        const std::string name = kernel.caption + " width " + std::to_string(width);
        int top = 1000;
        int bottom = -1;
        for (const QPoint& point : points) {
            top = std::min(top, point.y());
            bottom = std::max(bottom, point.y());
        }
        EXPECT_EQ(0, top) << name;
        EXPECT_LE(bottom, 107) << name;
        EXPECT_GE(bottom, 100) << name;
        ExpectLabelsClear(CInterpolationCurve::Labels(kernel, width), points,
                          DrawKernel(kernel, width), scale.zeroRow, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, NoOverlapTest, ::testing::Values(kWidth, 300));

TEST(InterpolationCurve, AxesAreDottedBlueOnRowHundredAndTheCentreColumn) {
    for (const int type : kAllMethods) {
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
        // Dotted: a good share of blue with gaps between, even where the box's and the tents'
        // tails cover most of the zero row.
        EXPECT_GT(rowBlue, 10) << "type " << type;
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

TEST(InterpolationCurve, LabelsAreTopAlignedInTheirBoxes) {
    const QImage image = DrawCurve(kBiCubicBell);
    // Nothing in the lower rows of the boxes below the curves.
    for (int y = 120; y < 130; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x == kCentre) {
                continue;
            }
            EXPECT_NE(kBlue, image.pixel(x, y)) << "at " << x << "," << y;
        }
    }
    // The x values start at the top of their boxes, just below the lowest curve.
    int nearTop = 0;
    for (int k = 0; k < 3; ++k) {
        nearTop += CountInBox(image, QRect(kLabelBoxes[k].left(), 108, 30, 4), kBlue);
    }
    EXPECT_GT(nearTop, 6);
}

// A support of 3: the plot spans -3 to +3 and says so; the lobes of sinc(x) sinc(x / 3) are
// deeper than -0.08, so the zero row moves up to keep them above the labels.
TEST(InterpolationCurve, WiderKernelsSpanTheirSupport) {
    const KernelDescription lanczos3 = Lanczos(3);
    const auto labels = CInterpolationCurve::Labels(lanczos3, kWidth);
    ASSERT_EQ(5u, labels.size());
    EXPECT_EQ(QStringLiteral("-3.0"), labels[0].text);
    EXPECT_EQ(QStringLiteral("+3.0"), labels[1].text);
    EXPECT_EQ(QStringLiteral("0.0"), labels[2].text);
    EXPECT_EQ(QStringLiteral("1.0"), labels[3].text);
    EXPECT_EQ(QStringLiteral("lanczos3"), labels[4].text);
    // The boxes are where the window's plot has them.
    for (std::size_t k = 0; k < labels.size(); ++k) {
        EXPECT_EQ(kLabelBoxes[k], labels[k].box) << "label " << k;
    }
    EXPECT_EQ(QStringLiteral("-4.0"), CInterpolationCurve::Labels(Lanczos(4), kWidth)[0].text);
    EXPECT_EQ(QStringLiteral("+4.0"), CInterpolationCurve::Labels(Lanczos(4), kWidth)[1].text);

    const CInterpolationCurve::Scale scale = CInterpolationCurve::ScaleOf(lanczos3, kWidth);
    EXPECT_EQ(3.0, scale.halfWidth);
    // The lowest lobe, -0.1473 at x = 1.37, spans 107.5 rows with the peak: 93.7 rows a unit.
    EXPECT_NEAR(107.5 / 1.1473, scale.rowsPerUnit, 0.05);
    EXPECT_EQ(93, scale.zeroRow);
    const std::vector<QPoint> points = CInterpolationCurve::CurvePoints(lanczos3, kWidth);
    ASSERT_EQ(167u, points.size());
    // Column c is x = -3 + 6c/165: the ends are 0, the peak at x = 0 falls between columns 82
    // and 83, the zeros at x = +-1 and +-2 at columns 27.5, 55, 110 and 137.5.
    EXPECT_EQ(QPoint(0, 93), points[1]);
    EXPECT_NEAR(93, points.back().y(), 1);
    EXPECT_EQ(0, std::min(points[83].y(), points[84].y()));
    for (const int column : {27, 28, 55, 110, 137, 138}) {
        EXPECT_NEAR(93, points[static_cast<std::size_t>(column) + 1].y(), 2) << "column " << column;
    }
    const QImage image = DrawKernel(lanczos3);
    // The dotted zero axis is on the moved row, not on row 100.
    EXPECT_GT(CountInBox(image, QRect(31, 93, kCentre - 31, 1), kBlue), 5);
    EXPECT_EQ(0, CountInBox(image, QRect(31, 100, kCentre - 31, 1), kBlue));
}

// The seven methods' plots are those of their single-precision weights, as before there were
// descriptions of kernels: the same points at any width.
TEST(InterpolationCurve, SevenMethodsPlotTheirSinglePrecisionWeights) {
    for (const int width : {kWidth, 300, 1001}) {
        for (const int type : kAllMethods) {
            std::vector<QPoint> expected{QPoint(0, 100)};
            const float step = 4.0f / static_cast<float>(width);
            float x = -2.0f;
            int column = 0;
            do {
                const double weight = MethodCurveWeight(type, x);
                expected.emplace_back(column, static_cast<int>(100.0 - 100.0 * weight));
                x = x + step;
                ++column;
            } while (x < 2.0f);
            EXPECT_EQ(expected, Points(type, width)) << "type " << type << " width " << width;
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
