// The curve area's map of a kernel's response in two dimensions.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "CInterpolationCurve.h"
#include "CPlaneResponse.h"
#include "CResponseMapPlot.h"
#include "KernelDescription.h"
#include "KernelFamily.h"

namespace {

kernels::KernelDescription Described(const char* name, bool polar = false) {
    const auto kernel = kernels::ParseKernelName(name).kernel;
    EXPECT_TRUE(kernel) << name;
    return kernels::DescribeFamilyKernel(kernel->WithPolar(polar || kernel->Polar()));
}

QImage Drawn(const kernels::KernelDescription& kernel, int width = 300) {
    QImage image(width, CResponseMapPlot::kPlotHeight, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    CResponseMapPlot::Draw(painter, kernel, width);
    return image;
}

// Each pixel's grey is |H| there; the middle is H(0, 0) = 1, white.
TEST(ResponseMapPlot, EveryPixelIsTheResponseAtItsFrequencies) {
    for (const auto& kernel :
         {Described("lanczos3"), Described("ewa_lanczos"), Described("mitchell", true)}) {
        const CPlaneResponse response(kernel);
        const std::vector<double> map = CResponseMapPlot::Magnitudes(kernel);
        const int side = CResponseMapPlot::kSide;
        for (int row = 0; row < side; row += 7) {
            for (int column = 0; column < side; column += 5) {
                const double expected =
                    std::fabs(response.At(CResponseMapPlot::FrequencyAt(column),
                                          CResponseMapPlot::FrequencyAt(side - 1 - row)));
                EXPECT_NEAR(expected, map[static_cast<std::size_t>(row) * side + column], 1e-4)
                    << kernel.caption << " " << column << "," << row;
            }
        }
        const QImage image = Drawn(kernel);
        const QRect place = CResponseMapPlot::MapRect(image.width());
        const QRgb middle = image.pixel(place.center());
        EXPECT_GT(qGray(middle), 240) << kernel.caption;
        // The Nyquist square's corners, in red.
        EXPECT_EQ(CResponseMapPlot::kNyquistColour.rgb(),
                  image.pixel(place.left() + side / 4, place.top() + side / 4));
        EXPECT_EQ(CResponseMapPlot::kNyquistColour.rgb(),
                  image.pixel(place.left() + 3 * side / 4 - 1, place.top() + 3 * side / 4 - 1));
    }
}

// A polar kernel's map is round: the same a quarter turn on and along the diagonal as along the
// axis; a separable one's reaches further along the diagonal, its corners brighter.
TEST(ResponseMapPlot, APolarMapIsRoundAndASeparableOneIsNot) {
    const int side = CResponseMapPlot::kSide;
    const auto at = [side](const std::vector<double>& map, int column, int row) {
        return map[static_cast<std::size_t>(row) * side + column];
    };
    const std::vector<double> polar = CResponseMapPlot::Magnitudes(Described("ewa_lanczos"));
    const std::vector<double> separable = CResponseMapPlot::Magnitudes(Described("lanczos3"));
    double turned = 0.0;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            turned = std::max(turned,
                              std::abs(at(polar, column, row) - at(polar, side - 1 - row, column)));
        }
    }
    EXPECT_LT(turned, 1e-9);
    // At 0.45 cycles per texel from the middle, along the axis and along the diagonal.
    const int centre = side / 2;
    const int axis = centre + 27;
    const int diagonal = centre + 19;
    EXPECT_NEAR(at(polar, axis, centre), at(polar, diagonal, side - 1 - diagonal), 0.05);
    EXPECT_GT(std::abs(at(separable, diagonal, side - 1 - diagonal) - at(separable, axis, centre)),
              0.1);
}

// R goes from the weights to the response, to the map, and back to the weights.
TEST(ResponseMapPlot, TheMapFollowsTheResponseInTheCycle) {
    CInterpolationCurve curve;
    curve.SetKernel(Described("ewa_lanczos"));
    curve.TogglePlot();
    curve.TogglePlot();
    ASSERT_EQ(CInterpolationCurve::Plot::Map, curve.CurrentPlot());
    QImage image(300, CInterpolationCurve::kPlotHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    curve.Draw(painter, 300);
    EXPECT_EQ(Drawn(Described("ewa_lanczos")), image);
    curve.TogglePlot();
    EXPECT_EQ(CInterpolationCurve::Plot::Weights, curve.CurrentPlot());
}

}  // namespace
