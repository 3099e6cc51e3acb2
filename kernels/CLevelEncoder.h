#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Turns the resampler's floats (1 for full scale) into the levels of an 8- or 16-bit picture,
// rounded to the nearest and clamped to the range; values weighed in linear light are encoded
// back to sRGB (IEC 61966-2-1) first. The encoding is exact to the level, with no power per
// value: a fine table of linear values gives the level at the start of a value's cell, and the
// bounds between levels the step or two past it.
class CLevelEncoder {
public:
    // `maxValue` 255 or 65535.
    CLevelEncoder(int maxValue, bool linearLight);

    int MaxValue() const { return m_nMax; }
    // The level of one colour value (R, G or B); inline, since whole pictures go through it.
    std::uint16_t Colour(float value) const {
        if (!m_bLinear) {
            return Alpha(value);
        }
        // NaN counts as 0; the bounds rise, so the level is how many lie at or below the value.
        if (!(value >= m_Bounds.front())) {
            return 0;
        }
        if (value >= 1.0f) {
            return static_cast<std::uint16_t>(m_nMax);
        }
        const std::size_t cell =
            std::min(static_cast<std::size_t>(value * m_fCells), m_Start.size() - 1);
        int level = m_Start[cell];
        while (level < m_nMax && value >= m_Bounds[level]) {
            ++level;
        }
        return static_cast<std::uint16_t>(level);
    }
    // The level of an alpha value, which is never encoded.
    std::uint16_t Alpha(float value) const {
        // NaN counts as 0.
        const float clamped = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
        return static_cast<std::uint16_t>(clamped * m_fMax + 0.5f);
    }

private:
    int m_nMax;
    float m_fMax;
    bool m_bLinear;
    float m_fCells = 0.0f;
    // Linear light: the linear value at which each level from 1 up begins (m_Bounds[L - 1] for
    // level L), and the level at the start of each of m_Start.size() equal cells of [0, 1].
    std::vector<float> m_Bounds;
    std::vector<std::uint16_t> m_Start;
};
