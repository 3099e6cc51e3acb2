#include "CBandColour.h"

#include <QImage>
#include <cstring>

CBandColour::CBandColour(const QColorSpace& space) {
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        m_Transform = space.transformationToColorSpace(QColorSpace(QColorSpace::SRgb));
        m_bConverts = true;
    }
}

void CBandColour::Apply(std::uint8_t* band, std::int32_t width, std::int32_t rows) const {
    if (!m_bConverts)
        return;
    // The general path converts the decoded RGB32 picture with the same transform.
    QImage view(band, width, rows, static_cast<qsizetype>(width) * 4, QImage::Format_RGB32);
    view.applyColorTransform(m_Transform);
    // Should Qt have converted a copy, the copy is what counts.
    if (view.constBits() != band) {
        for (std::int32_t y = 0; y < rows; ++y)
            std::memcpy(band + static_cast<std::size_t>(y) * width * 4, view.constScanLine(y),
                        static_cast<std::size_t>(width) * 4);
    }
}
