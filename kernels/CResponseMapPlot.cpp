/*
 * Computes the magnitude of a kernel's frequency response over a square of frequencies and paints
 * it as a grey map with labels. Draw asks MapRect for the place and Magnitudes for the values, and
 * both branches of Magnitudes take their pixel frequencies from FrequencyAt. A polar kernel is
 * looked up by distance from zero frequency, any other as a product of two values of one line
 * response. Nothing is kept between calls, so each Draw computes the map again.
 */
#include "CResponseMapPlot.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "CFrequencyResponse.h"
#include "CRadialResponse.h"
#include "PlotPainting.h"

using plotpainting::Box;

namespace {

// The radial response sampled this finely from 0 to sqrt 2 and interpolated: the map's pixels
// lie 1/60 cycle apart, so a tenth of that is far below a grey level's worth of error.
constexpr int kRadialSamples = 1024;

}  // namespace

QRect CResponseMapPlot::MapRect(int width) {
    // A plot 400 wide puts the map at x = 140; one narrower than kSide keeps x = 0 and the map
    // runs past its right edge.
    return {std::max(0, (width - kSide) / 2), 5, kSide, kSide};
}

double CResponseMapPlot::FrequencyAt(int index) {
    // Pixel centres never fall on 0 or the ends: index 0 gives -119/120, index 59 gives -1/120 and
    // index 119 gives 119/120.
    return -1.0 + 2.0 * (index + 0.5) / kSide;
}

std::vector<double> CResponseMapPlot::Magnitudes(const kernels::KernelDescription& kernel) {
    std::vector<double> map(static_cast<std::size_t>(kSide) * kSide, 0.0);
    if (!kernel.weight) {
        return map;
    }
    if (kernel.polar) {
        const CRadialResponse radial(kernel);
        const double top = std::numbers::sqrt2;
        std::vector<double> samples(kRadialSamples + 1);
        for (int i = 0; i <= kRadialSamples; ++i) {
            samples[i] = radial.At(top * i / kRadialSamples);
        }
        for (int row = 0; row < kSide; ++row) {
            // Row 0 is the top of the image, so the index is turned round to give it the highest
            // fy.
            const double fy = FrequencyAt(kSide - 1 - row);
            for (int column = 0; column < kSide; ++column) {
                const double at = std::hypot(FrequencyAt(column), fy) / top * kRadialSamples;
                // The cap keeps below + 1 inside the samples, whose last index is kRadialSamples.
                const int below = std::min(static_cast<int>(at), kRadialSamples - 1);
                const double t = at - below;
                map[static_cast<std::size_t>(row) * kSide + column] =
                    std::fabs(samples[below] + t * (samples[below + 1] - samples[below]));
            }
        }
        return map;
    }
    const CFrequencyResponse line(kernel);
    // Both axes share these 120 values, so the response is not evaluated anew for each of the
    // 14400 pixels.
    std::vector<double> axis(kSide);
    for (int i = 0; i < kSide; ++i) {
        axis[i] = line.At(FrequencyAt(i));
    }
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            map[static_cast<std::size_t>(row) * kSide + column] =
                std::fabs(axis[column] * axis[kSide - 1 - row]);
        }
    }
    return map;
}

void CResponseMapPlot::Draw(QPainter& painter, const kernels::KernelDescription& kernel,
                            int width) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, width, kPlotHeight), Qt::white);
    if (!kernel.weight) {
        painter.restore();
        return;
    }
    const QRect place = MapRect(width);
    const std::vector<double> map = Magnitudes(kernel);
    QImage image(kSide, kSide, QImage::Format_RGB32);
    for (int row = 0; row < kSide; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < kSide; ++column) {
            const double value =
                std::clamp(map[static_cast<std::size_t>(row) * kSide + column], 0.0, 1.0);
            // Values above 1 were clamped to white; 0.5 gives 127.5, rounded to 128.
            const int grey = static_cast<int>(std::lround(255.0 * value));
            line[column] = qRgb(grey, grey, grey);
        }
    }
    painter.drawImage(place.topLeft(), image);
    // The Nyquist square: a quarter of the map's side from its centre each way.
    painter.setPen(QPen(kNyquistColour, 1));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen outlines one pixel more than the rectangle's size, so 59 covers map columns
    // 30 to 89, whose centres lie at -59/120 and 59/120, just inside 1/2.
    painter.drawRect(
        QRect(place.left() + kSide / 4, place.top() + kSide / 4, kSide / 2 - 1, kSide / 2 - 1));
    const int left = place.left();
    // QRect::right() is the last column inside, hence the 1 to reach the first one past the map.
    const int right = place.right() + 1;
    std::vector<plotpainting::Label> labels = {
        {Box(left - 22, place.bottom() - 12, left - 2, place.bottom() + 2), QStringLiteral("-1"),
         true},
        {Box(right + 2, place.bottom() - 12, right + 24, place.bottom() + 2), QStringLiteral("+1")},
        {Box(right + 2, place.top(), right + 24, place.top() + 14), QStringLiteral("+1")},
    };
    plotpainting::Label caption{
        Box(0, 0, std::max(0, left - 2), 60),
        QStringLiteral("|H(fx, fy)|\n") + QString::fromStdString(kernel.caption), false, true};
    // Fitted before push_back, which stores a copy.
    plotpainting::FitCaption(caption, 60);
    labels.push_back(caption);
    plotpainting::Label nyquist{
        Box(right + 2, place.top() + kSide / 4, width, place.top() + kSide / 4 + 14),
        QStringLiteral("Nyquist")};
    nyquist.caption = true;
    nyquist.colour = kNyquistColour;
    labels.push_back(nyquist);
    plotpainting::DrawLabels(painter, labels);
    painter.restore();
}
