/*
 * Turns floating-point colour planes into a 16-bit RGB texture and tells which of their pixels
 * lies under a picture point. Upload fills the texture and shares ownership of the planes, Show
 * points a view at that texture, and PixelAt gives the top-based row that Value takes. Value reads
 * the kept planes, so it needs a successful Upload with no Delete since.
 */
#include "CReferenceImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CRenderView.h"

bool CReferenceImage::Upload(std::shared_ptr<const Planes> planes, int width, int height) {
    Delete();
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // The null and sign tests come first, so missing planes are not dereferenced and a count
    // wrapped from a negative side is not compared.
    if (!planes || width <= 0 || height <= 0 || (*planes)[0].size() < count ||
        (*planes)[1].size() < count || (*planes)[2].size() < count) {
        return false;
    }
    const Planes& rgb = *planes;
    // Rows from the bottom, as the texture's are.
    std::vector<std::uint16_t> texels(count * 3);
    for (std::size_t at = 0; at < count; ++at) {
        for (int channel = 0; channel < 3; ++channel) {
            const float value = std::clamp(rgb[channel][at], 0.0f, 1.0f);
            texels[at * 3 + channel] = static_cast<std::uint16_t>(std::lround(value * 65535.0f));
        }
    }
    // Rows are packed at 6 * width bytes: at width 1 that is 6, where an alignment of 4 would make
    // OpenGL step 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    const bool made =
        m_Texture.CreateTexture(width, height, texels.data(), GL_RGB, GL_RGB16, GL_UNSIGNED_SHORT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (!made) {
        Delete();
        return false;
    }
    m_Texture.SetParameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    m_Texture.SetParameter(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_pPlanes = std::move(planes);
    m_nWidth = width;
    m_nHeight = height;
    return true;
}

std::array<float, 3> CReferenceImage::Value(int column, int row) const {
    // The planes' rows go from the bottom.
    const std::size_t at = std::size_t(m_nHeight - 1 - row) * m_nWidth + column;
    return {(*m_pPlanes)[0][at], (*m_pPlanes)[1][at], (*m_pPlanes)[2][at]};
}

void CReferenceImage::Delete() {
    m_Texture.DeleteTexture();
    m_pPlanes.reset();
    m_nWidth = 0;
    m_nHeight = 0;
}

void CReferenceImage::Show(CRenderView& view, const MethodChoice& method) const {
    if (!method.IsReference() || !Holds()) {
        return;
    }
    // The reference's programs and prefilter are none (MethodPrograms gives it none).
    view.SetImage(&m_Texture, view.ImageWidth(), view.ImageHeight(), GL_NEAREST);
    view.SetDrawnAsStored(true);
}

CReferenceImage::Pixel CReferenceImage::PixelAt(float s, float t, int width, int height) {
    const auto index = [](float at, int size) {
        // The far edge, at = 1, floors to size and is clamped to size - 1.
        return std::clamp(static_cast<int>(std::floor(double(at) * size)), 0, size - 1);
    };
    return {index(s, width), height - 1 - index(t, height)};
}
