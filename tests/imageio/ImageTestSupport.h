#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

#include "ImageBuffer.h"

// Helpers shared by the picture input/output tests.
namespace ImageTestSupport {

// A buffer of bottom-up blue-green-red rows whose pixels all differ from their neighbours, with
// the fill bytes set to 0xEE so that a reader that copies them shows up.
ImageBuffer MakePattern(std::int32_t width, std::int32_t height, std::uint32_t seed);

// Blue, green, red of the pixel at column x, row y counted from the top of the picture, in 8 bits
// whatever the buffer's layout (16-bit samples rounded as PixelLayouts::To8 does).
std::array<std::uint8_t, 3> PixelFromTop(const ImageBuffer& buffer, std::int32_t x, std::int32_t y);

// The buffer's colour (any layout, as PixelFromTop reads it) as a QImage, top row first, for
// comparisons with Qt's own decoding.
QImage ToQImage(const ImageBuffer& buffer);

// The shared test corpora: the folder TEXELSCOPE_CORPORA names, else ../shared/corpora beside the
// repository. They may be absent; the tests that read them then skip, naming what is missing.
QString CorporaRoot();

QByteArray ReadFileBytes(const QString& path);
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// The CRC-32 that PNG chunks carry.
std::uint32_t PngCrc(const QByteArray& bytes);

// Encodes a QImage in memory with Qt.
QByteArray Encode(const QImage& image, const char* format, int quality = -1);

// A 32-bit BMP with a 124-byte header whose bit fields give the fourth byte as alpha, bottom-up
// (top-down for `topDown`): Qt writes no BMP with alpha.
QByteArray EncodeBmpWithAlpha(const QImage& image, bool topDown = false);

// Loads with CImageIO from a file and returns the picture in its own layout; `ok` tells the call's
// result.
ImageBuffer LoadFile(const QString& path, bool& ok, std::int32_t maxSide = 16384);
ImageBuffer LoadBytes(const QByteArray& bytes, const QString& nameHint, bool& ok,
                      std::int32_t maxSide = 16384);

// Runs the process's file accesses as a user without privileges while it lives, so that
// permissions are enforced even when the tests run as the superuser; a no-op for anyone else.
class UnprivilegedAccess {
public:
    UnprivilegedAccess();
    ~UnprivilegedAccess();
    UnprivilegedAccess(const UnprivilegedAccess&) = delete;
    UnprivilegedAccess& operator=(const UnprivilegedAccess&) = delete;

    // False when the superuser's rights could not be set aside.
    bool IsActive() const { return m_bActive; }

private:
    bool m_bSwitched = false;
    bool m_bActive = false;
};

}  // namespace ImageTestSupport
