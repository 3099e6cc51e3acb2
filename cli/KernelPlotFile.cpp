/*
 * Draws a method's three plots into one SVG file, and derives a file name from the method's key.
 * One painter records all the plots on an SVG generator, with the origin moved down between them.
 * The painter has to end before the file is checked, because the generator writes its document at
 * that point. Each failure returns false with a reason for the caller to show.
 */
#include "KernelPlotFile.h"

#include <QFile>
#include <QPainter>
#include <QSvgGenerator>

#include "CFrequencyResponsePlot.h"
#include "CInterpolationCurve.h"
#include "CStepResponsePlot.h"

namespace KernelPlotFile {

bool Write(const MethodChoice& method, const QString& path, QString& failure) {
    const kernels::KernelDescription kernel = method.Description();
    const int height = CInterpolationCurve::kPlotHeight + CFrequencyResponsePlot::kPlotHeight +
                       CStepResponsePlot::kPlotHeight;
    // Opening truncates, so an earlier file at this path is lost even if drawing fails later. The
    // file is declared before the generator and so outlives it, as the output device must.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failure = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(QSize(kPlotWidth, height));
    generator.setViewBox(QRect(0, 0, kPlotWidth, height));
    // The plots' pixel rows are CSS pixels.
    generator.setResolution(96);
    generator.setTitle(QString::fromStdString(method.Key()));
    generator.setDescription(
        QStringLiteral("Weights, frequency response and step response, by Texelscope"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        failure = QStringLiteral("%1 could not be written").arg(path);
        return false;
    }
    CInterpolationCurve curve;
    curve.SetKernel(kernel);
    curve.Draw(painter, kPlotWidth);
    // Translations add up: at 130 rows a plot, the three start at 0, 130 and 260 in a picture 390
    // high.
    painter.translate(0, CInterpolationCurve::kPlotHeight);
    CFrequencyResponsePlot::Draw(painter, kernel, kPlotWidth);
    painter.translate(0, CFrequencyResponsePlot::kPlotHeight);
    CStepResponsePlot::Draw(painter, kernel, kPlotWidth);
    painter.end();
    // The flush pushes out buffered bytes, so that a full disk shows up here and not in the
    // destructor's close, which could report nothing.
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        failure = QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Only spaces are replaced: a key "a b" gives "a_b.svg", and other characters stay as they are.
QString FileName(const MethodChoice& method) {
    return QString::fromStdString(method.Key()).replace(QLatin1Char(' '), QLatin1Char('_')) +
           QStringLiteral(".svg");
}

}  // namespace KernelPlotFile
