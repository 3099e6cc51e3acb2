/*
 * Builds the fixtures for the picture tests and reads results back for comparison. Buffers hold
 * their rows bottom-up while callers count from the top, so PixelFromTop does the flip and the
 * reduction to 8 bits, and ToQImage goes through it. The encoders produce file bytes in memory,
 * which LoadBytes hands to CImageIO; LoadFile does the same for a path. UnprivilegedAccess changes
 * ids for the whole process, so its lifetime must enclose the accesses under test.
 */
#include "ImageTestSupport.h"

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <cstring>

#include "CImageIO.h"

namespace ImageTestSupport {

ImageBuffer MakePattern(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    ImageBuffer buffer;
    buffer.width = width;
    buffer.height = height;
    const std::int64_t rowSize = RowSize(width);
    buffer.pixels = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(rowSize * height));
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::int32_t row = 0; row < height; ++row) {
        std::uint8_t* line = buffer.pixels.get() + row * rowSize;
        for (std::int64_t i = 0; i < rowSize; ++i) {
            // The state also advances over the fill bytes, so the pattern depends on the padded
            // row size as well as on the seed.
            state = state * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat after short
            // periods. For width 3, bytes 0 to 8 carry the pattern and the rest of the row is
            // 0xEE.
            line[i] = i < std::int64_t{width} * 3 ? static_cast<std::uint8_t>(state >> 24) : 0xEE;
        }
    }
    return buffer;
}

std::array<std::uint8_t, 3> PixelFromTop(const ImageBuffer& buffer, std::int32_t x,
                                         std::int32_t y) {
    // With height 2, y = 0 selects stored row 1, the last one in memory.
    const std::uint8_t* pixel = buffer.pixels.get() + (buffer.height - 1 - y) * buffer.RowBytes() +
                                std::int64_t{x} * PixelLayouts::BytesPerPixel(buffer.layout);
    if (!PixelLayouts::IsWide(buffer.layout))
        return {pixel[0], pixel[1], pixel[2]};
    std::uint16_t samples[3];
    // Copied rather than read through a cast pointer, since the pixels are a plain byte array. A
    // fourth sample, if the layout has one, is ignored.
    std::memcpy(samples, pixel, sizeof samples);
    return {PixelLayouts::To8(samples[0]), PixelLayouts::To8(samples[1]),
            PixelLayouts::To8(samples[2])};
}

QImage ToQImage(const ImageBuffer& buffer) {
    QImage image(buffer.width, buffer.height, QImage::Format_BGR888);
    for (std::int32_t y = 0; y < buffer.height; ++y) {
        // Fetched anew for every row because QImage pads its scan lines to 4 bytes.
        std::uint8_t* target = image.scanLine(y);
        for (std::int32_t x = 0; x < buffer.width; ++x, target += 3) {
            const std::array<std::uint8_t, 3> pixel = PixelFromTop(buffer, x, y);
            std::memcpy(target, pixel.data(), pixel.size());
        }
    }
    return image;
}

QString CorporaRoot() {
    const QByteArray fromEnvironment = qgetenv("TEXELSCOPE_CORPORA");
    // A variable that is set but empty counts as unset.
    return fromEnvironment.isEmpty() ? QStringLiteral(TEXELSCOPE_CORPORA_DIR)
                                     : QString::fromLocal8Bit(fromEnvironment);
}

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    // An unopenable file and an empty one give the same empty result.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

std::uint32_t PngCrc(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast stops a negative char from being sign-extended into the upper 24 bits.
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

QByteArray Encode(const QImage& image, const char* format, int quality) {
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, format);
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

ImageBuffer LoadFile(const QString& path, bool& ok, std::int32_t maxSide) {
    ImageBuffer buffer;
    ImageLoadLimits limits;
    limits.maxSide = maxSide;
    ok = CImageIO().LoadPicture(NativePath::FromString(path), nullptr, buffer, limits);
    return buffer;
}

ImageBuffer LoadBytes(const QByteArray& bytes, const QString& nameHint, bool& ok,
                      std::int32_t maxSide) {
    ImageBuffer buffer;
    ImageLoadLimits limits;
    limits.maxSide = maxSide;
    ok = CImageIO().LoadPictureData(bytes, nameHint, nullptr, buffer, limits);
    return buffer;
}

UnprivilegedAccess::UnprivilegedAccess() {
    // Under another user nothing is switched, yet the object counts as active because permissions
    // already apply. A nested instance lands here too and leaves the restoring to the outer one.
    if (geteuid() != 0) {
        m_bActive = true;
        return;
    }
    // The conventional "nobody"; only the effective ids change, so the superuser can come back.
    constexpr gid_t kNobodyGroup = 65534;
    constexpr uid_t kNobody = 65534;
    // The group goes first: once the effective user is no longer root, the process may not change
    // its group this way.
    m_bSwitched = setegid(kNobodyGroup) == 0 && seteuid(kNobody) == 0;
    m_bActive = m_bSwitched;
}

UnprivilegedAccess::~UnprivilegedAccess() {
    if (m_bSwitched) {
        // Reverse order, as the group can be set back only after the superuser's rights have
        // returned.
        [[maybe_unused]] const int user = seteuid(0);
        [[maybe_unused]] const int group = setegid(0);
    }
}

QByteArray EncodeBmpWithAlpha(const QImage& image, bool topDown) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const auto le32 = [](std::uint32_t value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    constexpr std::uint32_t kOffset = 14 + 124;
    const auto rowBytes = static_cast<std::uint32_t>(4 * argb.width());
    const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(argb.height());
    QByteArray info = le32(124) + le32(static_cast<std::uint32_t>(argb.width())) +
                      le32(static_cast<std::uint32_t>(topDown ? -argb.height() : argb.height()));
    info += QByteArray("\x01\x00\x20\x00", 4) + le32(3) + le32(dataBytes) + le32(2835) +
            le32(2835) + le32(0) + le32(0);
    info += le32(0x00FF0000u) + le32(0x0000FF00u) + le32(0x000000FFu) + le32(0xFF000000u);
    // 56 bytes are filled by now, so 68 zeros complete the header that kOffset counts on.
    info += QByteArray(124 - info.size(), '\0');
    QByteArray bytes =
        QByteArray("BM") + le32(kOffset + dataBytes) + le32(0) + le32(kOffset) + info;
    for (int i = 0; i < argb.height(); ++i) {
        const int y = topDown ? i : argb.height() - 1 - i;
        // Rows of 4-byte pixels need no padding. The copy yields blue, green, red, alpha on a
        // little-endian host, matching the masks above.
        bytes += QByteArray(reinterpret_cast<const char*>(argb.constScanLine(y)),
                            static_cast<qsizetype>(rowBytes));
    }
    return bytes;
}

}  // namespace ImageTestSupport
