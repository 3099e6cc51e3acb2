/*
 * Takes in a picture's bands for a resize, either filtering them on arrival or gathering them into
 * one buffer. Start chooses the way, and Band follows it by asking Streaming(), which holds while
 * m_pResizer is set, so Start must come first.
 */
#include "CResizeBands.h"

#include <new>

CResizeBands::CResizeBands(const PictureResize::Settings& settings) : m_Settings(settings) {}

bool CResizeBands::Start(std::int32_t width, std::int32_t height) {
    // Without this a resizer left from an earlier picture would keep Streaming() true for one that
    // is to be gathered.
    Discard();
    if (width <= 0 || height <= 0) {
        return false;
    }
    m_nWidth = width;
    CPictureResizer::Settings resize;
    resize.width = m_Settings.width;
    resize.height = m_Settings.height;
    resize.phase = m_Settings.phase;
    const kernels::KernelDescription kernel =
        PictureResize::ResizeKernel(m_Settings.method, resize.widen);
    // A polar kernel weighs a disc, which the separable band passes cannot.
    if (width > m_Settings.width && height > m_Settings.height && !m_Settings.linearLight &&
        !kernel.polar) {
        // 800x600 to 400x300 comes here; to 400x600 it is gathered, as the height does not shrink.
        m_pResizer = std::make_unique<CPictureResizer>(kernel, width, height, resize);
        return m_Resampler.Start(width, height, m_pResizer->ColumnTable(), m_pResizer->RowTable());
    }
    try {
        m_Gathered.rgba8.resize(static_cast<std::size_t>(width) * height * 4);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_Gathered.width = width;
    m_Gathered.height = height;
    return true;
}

bool CResizeBands::Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) {
    if (Streaming()) {
        return m_Resampler.AddBgrxRows(bottomRow, rows, pixels,
                                       static_cast<std::size_t>(m_nWidth) * 4);
    }
    if (bottomRow < 0 || rows < 0 || bottomRow + rows > m_Gathered.height) {
        return false;
    }
    // Blue-green-red-x bands to the resizer's opaque R G B A.
    const std::size_t count = static_cast<std::size_t>(m_Gathered.width) * rows;
    // Each band lands at its own row, so gathered bands may come in any order: row 10 of a 100
    // wide picture starts at byte 4000.
    std::uint8_t* to =
        m_Gathered.rgba8.data() + static_cast<std::size_t>(bottomRow) * m_Gathered.width * 4;
    for (std::size_t i = 0; i < count; ++i, pixels += 4, to += 4) {
        to[0] = pixels[2];
        to[1] = pixels[1];
        to[2] = pixels[0];
        to[3] = 255;
    }
    return true;
}

void CResizeBands::Discard() {
    m_pResizer.reset();
    m_Resampler = CStreamingResampler();
    m_Gathered = PictureResize::Packed{};
}
