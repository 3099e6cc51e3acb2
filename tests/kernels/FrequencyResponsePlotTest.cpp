#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <vector>

#include "CFrequencyResponse.h"
#include "CFrequencyResponsePlot.h"
#include "CInterpolationCurve.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "KernelWeights.h"

using namespace kernels;

namespace {

constexpr int kWidth = 165;  // The curve area of the main window.

constexpr int kAllMethods[] = {kNearest,     kLinear,         kBiLinear,         kBiCubicTriangular,
                               kBiCubicBell, kBiCubicBSpline, kBiCubicCatmullRom};

// Pixels are compared with these for equality, so lines and text must be drawn without
// antialiasing; a blended shade would match none of them.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kMarker = CFrequencyResponsePlot::kMarkerColour.rgb();

// At 0 the quotient would be 0 / 0, which is NaN, so the limit 1 is returned.
double Sinc(double x) {
    return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

KernelDescription Lanczos3() {
    return {"lanczos3",
            3.0,
            [](double x) { return std::fabs(x) < 3.0 ? Sinc(x) * Sinc(x / 3) : 0.0; },
            {},
            {}};
}

// The kernels the plot is checked with: the seven methods' and one wider, smooth one.
std::vector<KernelDescription> Kernels() {
    std::vector<KernelDescription> kernels;
    for (const int method : kAllMethods) {
        kernels.push_back(*FindMethodKernelDescription(method));
    }
    kernels.push_back(Lanczos3());
    return kernels;
}

QImage DrawResponse(const KernelDescription& kernel, int width = kWidth) {
    // Red underneath, so that a pixel the plot does not paint shows up.
    QImage image(width, CFrequencyResponsePlot::kPlotHeight, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    QPainter painter(&image);
    CFrequencyResponsePlot::Draw(painter, kernel, width);
    // Painting has to be finished before the image is returned and read.
    painter.end();
    return image;
}

// Uses the same width, format and red ground as DrawResponse, because the toggle test compares the
// two images as a whole.
QImage DrawCurve(const CInterpolationCurve& curve) {
    QImage image(kWidth, CInterpolationCurve::kPlotHeight, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    QPainter painter(&image);
    curve.Draw(painter, kWidth);
    painter.end();
    return image;
}

// QRect's bottom and right are the last row and column inside it, hence <=: a box at row 108 with
// height 22 covers rows 108 to 129. The box must lie within the image.
int CountInBox(const QImage& image, const QRect& box, QRgb colour) {
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            count += image.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

TEST(FrequencyResponsePlot, ColumnsRunFromZeroToOneCyclePerTexel) {
    EXPECT_EQ(0.0, CFrequencyResponsePlot::FrequencyAt(0, kWidth));
    // 165 columns make 164 steps, so column 82 is exactly 0.5. With 300 columns the half falls at
    // 149.5, between two columns, and is rounded to 150.
    EXPECT_EQ(0.5, CFrequencyResponsePlot::FrequencyAt(82, kWidth));
    EXPECT_EQ(1.0, CFrequencyResponsePlot::FrequencyAt(kWidth - 1, kWidth));
    EXPECT_EQ(82, CFrequencyResponsePlot::NyquistColumn(kWidth));
    EXPECT_EQ(150, CFrequencyResponsePlot::NyquistColumn(300));
    // |H| = 1 on row 25, 0 on the zero row, overshoot kept inside the plot.
    EXPECT_EQ(25, CFrequencyResponsePlot::RowOf(1.0));
    EXPECT_EQ(100, CFrequencyResponsePlot::RowOf(0.0));
    // A row is 100 - 75 |H|: 0.4927 gives 63.05 and so row 63. 1.5 would give -12.5 and is held at
    // row 0.
    EXPECT_EQ(63, CFrequencyResponsePlot::RowOf(0.4927));
    EXPECT_EQ(0, CFrequencyResponsePlot::RowOf(1.5));
}

// The box's curve is |sinc(f)|, from the closed form, in every column; drawn, every column
// holds its point.
TEST(FrequencyResponsePlot, BoxCurveIsTheMagnitudeOfSinc) {
    const KernelDescription& box = *FindMethodKernelDescription(kNearest);
    for (const int width : {kWidth, 300}) {
        const std::vector<QPoint> points = CFrequencyResponsePlot::Points(box, width);
        ASSERT_EQ(static_cast<std::size_t>(width), points.size());
        const QImage image = DrawResponse(box, width);
        for (int column = 0; column < width; ++column) {
            // Worked out here without FrequencyAt and RowOf, so a mistake in those cannot hide. At
            // width 165 column 82 has f = 0.5, |sinc| = 0.6366 and 100 - 47.7 = 52.3, which is row
            // 52.
            const double f = static_cast<double>(column) / (width - 1);
            const int row = static_cast<int>(std::lround(100.0 - 75.0 * std::fabs(Sinc(f))));
            ASSERT_EQ(QPoint(column, row), points[static_cast<std::size_t>(column)])
                << "width " << width;
            EXPECT_EQ(kBlack, image.pixel(column, row))
                << "width " << width << " column " << column;
        }
        // |sinc(1)| = 0: the curve ends on the zero row.
        EXPECT_EQ(100, points.back().y());
    }
}

TEST(FrequencyResponsePlot, CurveStartsAtOneAndTheNyquistMarkerStands) {
    for (const KernelDescription& kernel : Kernels()) {
        for (const int width : {kWidth, 300}) {
            const QImage image = DrawResponse(kernel, width);
            const std::string name = kernel.caption + " width " + std::to_string(width);
            // Every pixel painted, in the plot's colours only.
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    ASSERT_TRUE(pixel == kWhite || pixel == kBlack || pixel == kBlue ||
                                pixel == kMarker ||
                                pixel == CFrequencyResponsePlot::kDiagonalColour.rgb())
                        << name << " at " << x << "," << y << ": " << std::hex << pixel;
                }
            }
            // |H(0)| = 1: the curve's first pixel is on row 25, and the only one of column 0.
            EXPECT_EQ(kBlack, image.pixel(0, CFrequencyResponsePlot::kOneRow)) << name;
            EXPECT_EQ(1, CountInBox(image, QRect(0, 0, 1, image.height()), kBlack)) << name;
            // The marker: the Nyquist column from row 14 to 107, red but where the curve crosses.
            const int nyquist = CFrequencyResponsePlot::NyquistColumn(width);
            int marker = 0;
            for (int y = CFrequencyResponsePlot::kMarkerTop;
                 y <= CFrequencyResponsePlot::kMarkerBottom; ++y) {
                const QRgb pixel = image.pixel(nyquist, y);
                EXPECT_TRUE(pixel == kMarker || pixel == kBlack) << name << " row " << y;
                marker += pixel == kMarker;
            }
            EXPECT_GT(marker, 85) << name;
            EXPECT_EQ(0, CountInBox(image, QRect(nyquist - 1, 0, 1, 130), kMarker)) << name;
            EXPECT_EQ(0, CountInBox(image, QRect(0, 108, width, 22), kMarker)) << name;
            // The dotted zero row, seen in the left third, where every curve is well above it.
            const int third = width / 3;
            const int zeroBlue = CountInBox(image, QRect(0, 100, third, 1), kBlue);
            EXPECT_GT(zeroBlue, third / 3) << name;
            EXPECT_LT(zeroBlue, 2 * third / 3) << name;
        }
    }
    // Catmull-Rom passes the Nyquist frequency at 0.4928: the curve crosses the marker there.
    const QImage catmull = DrawResponse(*FindMethodKernelDescription(kBiCubicCatmullRom));
    EXPECT_EQ(kBlack, catmull.pixel(82, 63));
    EXPECT_EQ(kMarker, catmull.pixel(82, 60));
}

TEST(FrequencyResponsePlot, LabelsStayClearOfTheCurveAndTheMarker) {
    for (const KernelDescription& kernel : Kernels()) {
        for (const int width : {kWidth, 300}) {
            const std::string name = kernel.caption + " width " + std::to_string(width);
            const auto labels = CFrequencyResponsePlot::Labels(kernel, width);
            ASSERT_EQ(6u, labels.size());
            const char* texts[] = {"0.0", "0.5", "1.0", "1.0", "Nyquist", nullptr};
            // Stops before the last label, the caption, which is checked on its own; the nullptr
            // in its place is not read.
            for (std::size_t k = 0; k + 1 < labels.size(); ++k) {
                EXPECT_EQ(QString::fromLatin1(texts[k]), labels[k].text) << name;
            }
            EXPECT_EQ(QStringLiteral("|H(f)| ") + QString::fromStdString(kernel.caption),
                      labels.back().text);
            const std::vector<QPoint> points = CFrequencyResponsePlot::Points(kernel, width);
            const int nyquist = CFrequencyResponsePlot::NyquistColumn(width);
            const QImage image = DrawResponse(kernel, width);
            for (std::size_t a = 0; a < labels.size(); ++a) {
                const QRect& box = labels[a].box;
                ASSERT_TRUE(QRect(0, 0, width, 130).contains(box)) << name;
                for (std::size_t b = a + 1; b < labels.size(); ++b) {
                    EXPECT_FALSE(box.intersects(labels[b].box)) << name << ": " << a << ", " << b;
                }
                for (std::size_t k = 1; k < points.size(); ++k) {
                    // Uses the bounding box of each curve segment, which contains the segment.
                    // Where the curve rises, the second point lies above the first and the
                    // rectangle is inverted, so it is normalised before the test.
                    EXPECT_FALSE(QRect(points[k - 1], points[k]).normalized().intersects(box))
                        << name << ": the curve at column " << k << " crosses "
                        << labels[a].text.toStdString();
                }
                // The label is hit when the marker's column lies within its width and the two row
                // ranges overlap. A label wholly above or below the marker may share its column.
                EXPECT_FALSE(box.left() <= nyquist && box.right() >= nyquist &&
                             box.bottom() >= CFrequencyResponsePlot::kMarkerTop &&
                             box.top() <= CFrequencyResponsePlot::kMarkerBottom)
                    << name << ": the marker runs through " << labels[a].text.toStdString();
                const QRgb colour = labels[a].colour.rgb();
                EXPECT_GT(CountInBox(image, box, colour), 10)
                    << name << " " << labels[a].text.toStdString();
                // Every pixel of the box is either ink in the label's colour or white, so nothing
                // else is drawn there. The check before it makes sure that there is ink at all.
                EXPECT_EQ(box.width() * box.height(),
                          CountInBox(image, box, colour) + CountInBox(image, box, kWhite))
                    << name << " " << labels[a].text.toStdString();
            }
        }
    }
}

// The curve area's plot switches between the weights and the response and keeps its choice
// when the method changes.
// The family's names as the plots caption them fit both captions: the weight plot's narrow box on
// two lines where needed, the response's wide one on one line, never cut by their boxes.
TEST(FrequencyResponsePlot, FamilyCaptionsFitBothPlots) {
    const KernelFamily kernels[] = {KernelFamily::Cubic(0.2620145123990142, 0.3689927438004929),
                                    KernelFamily::Cubic(-0.3782, -0.3109),
                                    KernelFamily::Cubic(0.3, 0.3),
                                    KernelFamily::Lanczos(4),
                                    KernelFamily::Spline36(),
                                    KernelFamily::Lanczos(3).WithBlur(1.25).WithTaper(0.5),
                                    ParseKernelName("ewa_lanczos4sharpest").kernel->WithBlur(1.5)};
    for (const KernelFamily& family : kernels) {
        const KernelDescription kernel = DescribeFamilyKernel(family);
        const std::vector<plotpainting::Label> captions = {
            CInterpolationCurve::Labels(kernel, kWidth).back(),
            CFrequencyResponsePlot::Labels(kernel, kWidth).back()};
        for (const plotpainting::Label& caption : captions) {
            const std::string name = caption.text.toStdString();
            // A caption may break at a blank (which the break takes), a minus or a colon.
            const auto joined = [](QString text) {
                return text.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
            };
            EXPECT_TRUE(
                joined(caption.text).endsWith(joined(QString::fromStdString(family.Caption()))))
                << name;
            // Drawn without its clip on a larger white page: no ink outside its box.
            QImage page(kWidth + 200, 250, QImage::Format_RGB32);
            page.fill(kWhite);
            QPainter painter(&page);
            painter.setPen(kBlue);
            painter.setFont(plotpainting::LabelFont(&page, plotpainting::CellHeightOf(caption)));
            const QRect box = caption.box.translated(100, 60);
            painter.drawText(box,
                             (caption.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                             caption.text);
            painter.end();
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < page.height(); ++y) {
                for (int x = 0; x < page.width(); ++x) {
                    if (page.pixel(x, y) == kBlue) {
                        (box.contains(x, y) ? inside : outside) += 1;
                    }
                }
            }
            EXPECT_GT(inside, 20) << name;
            EXPECT_EQ(0, outside) << name;
        }
        // The response's caption keeps one line: the Nyquist marker's label lies below it.
        EXPECT_FALSE(captions[1].text.contains(QLatin1Char('\n')))
            << captions[1].text.toStdString();
        EXPECT_LE(captions[1].box.bottom(), CFrequencyResponsePlot::kMarkerTop - 1);
    }
}

TEST(FrequencyResponsePlot, TheCurveTogglesBetweenItsPlots) {
    CInterpolationCurve curve;
    curve.SetCurveType(kBiCubicCatmullRom);
    ASSERT_EQ(CInterpolationCurve::Plot::Weights, curve.CurrentPlot());
    const QImage weights = DrawCurve(curve);
    curve.TogglePlot();
    EXPECT_EQ(CInterpolationCurve::Plot::Response, curve.CurrentPlot());
    EXPECT_EQ(DrawResponse(*FindMethodKernelDescription(kBiCubicCatmullRom)), DrawCurve(curve));
    curve.SetCurveType(kNearest);
    EXPECT_EQ(CInterpolationCurve::Plot::Response, curve.CurrentPlot());
    EXPECT_EQ(DrawResponse(*FindMethodKernelDescription(kNearest)), DrawCurve(curve));
    curve.SetKernel(Lanczos3());
    EXPECT_EQ(DrawResponse(Lanczos3()), DrawCurve(curve));
    curve.SetCurveType(kBiCubicCatmullRom);
    // The response in two dimensions comes next, then the weights again.
    curve.TogglePlot();
    EXPECT_EQ(CInterpolationCurve::Plot::Map, curve.CurrentPlot());
    curve.TogglePlot();
    EXPECT_EQ(CInterpolationCurve::Plot::Weights, curve.CurrentPlot());
    EXPECT_EQ(weights, DrawCurve(curve));
    // Without a kernel every plot is blank white.
    curve.SetKernel(std::nullopt);
    for (int k = 0; k < 3; ++k) {
        const QImage blank = DrawCurve(curve);
        EXPECT_EQ(blank.width() * blank.height(), CountInBox(blank, blank.rect(), kWhite));
        curve.TogglePlot();
    }
}

}  // namespace
