#pragma once

#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

#include "KernelFit.h"

// The kernel read from a resized pattern: its recovered samples as dots (along x in blue, along
// y in orange), in the kernel's own units, over the curve of one fitted entry.
class CIdentifyPlot : public QWidget {
    Q_OBJECT
public:
    using Samples = std::vector<std::pair<double, double>>;

    explicit CIdentifyPlot(QWidget* parent = nullptr);

    void SetSamples(Samples alongX, Samples alongY);
    // The entry drawn as a curve; repaints.
    void SetKernel(const identify::FittedKernel& kernel);
    const std::optional<identify::FittedKernel>& Kernel() const { return m_Kernel; }
    // The x the plot spans on either side of 0.
    double Reach() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Samples m_AlongX;
    Samples m_AlongY;
    std::optional<identify::FittedKernel> m_Kernel;
};
