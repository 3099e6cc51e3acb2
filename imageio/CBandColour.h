#pragma once

#include <QColorSpace>
#include <QColorTransform>
#include <cstdint>

// The conversion to sRGB that the general path gives a colour picture of colour space `space`,
// applied band by band to 4-byte rows (Qt's RGB32 layout, which the bands share), so that a
// picture with a profile or a gamma decodes in bands to the same pixels.
class CBandColour {
public:
    CBandColour() = default;
    explicit CBandColour(const QColorSpace& space);

    // Whether there is anything to convert (a valid space other than sRGB).
    bool Converts() const { return m_bConverts; }
    // Converts `rows` rows of `width` pixels in place.
    void Apply(std::uint8_t* band, std::int32_t width, std::int32_t rows) const;

private:
    QColorTransform m_Transform;
    bool m_bConverts = false;
};
