// Feeds arbitrary bytes to the program's own loading entry (CImageIO's load, as the window and
// the renderer call it): once decoded whole, as an unnamed file and once named as TGA, reading
// every byte of a delivered picture so that a short buffer shows up; then through the band sink
// they give it (CDirectBandSink), under the limits they set: sides up to 65536, 2^30 pixels, and
// a memory budget for pictures decoded whole. Every band must lie inside the picture announced.
// run-fuzzer.sh caps single allocations and the process's memory well below what the largest
// picture needs, so a header that makes the program allocate past its data is a finding.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CDirectBandSink.h"
#include "CImageIO.h"

namespace {

// The program holds pictures up to 65536 a side in tiles, as the renderer and the window do.
constexpr std::int32_t kFuzzMaxSide = ImageLoadLimits::kLargestSide;
// What a picture decoded whole may have here: at the 8 bytes a pixel Qt's readers may use, a
// quarter of the fuzzer's limit on one allocation.
constexpr std::int64_t kFuzzWholePixels = std::int64_t{1} << 24;

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Checks each band against the size announced and reads all of its bytes, keeping none, where
// the texture receiver would upload them.
class CheckingReceiver : public IBandReceiver {
public:
    bool Start(std::int32_t width, std::int32_t height) override {
        if (width <= 0 || height <= 0 || width > kFuzzMaxSide || height > kFuzzMaxSide ||
            std::int64_t{width} * height > ImageLoadLimits::kLargestPixels)
            std::abort();
        m_nWidth = width;
        m_nHeight = height;
        m_nRows = 0;
        return true;
    }
    bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override {
        if (m_nWidth == 0 || rows <= 0 || bottomRow < 0 || bottomRow + rows > m_nHeight)
            std::abort();
        const std::size_t bytes = static_cast<std::size_t>(m_nWidth) * 4 * rows;
        unsigned sum = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            sum += pixels[i];
        if (sum == 0xFFFFFFFFu)
            std::abort();
        m_nRows += rows;
        return true;
    }
    void Discard() override {
        m_nWidth = m_nHeight = 0;
        m_nRows = 0;
    }
    // Whether a decode that said it banded delivered every row.
    bool Whole() const { return m_nWidth > 0 && m_nRows == m_nHeight; }

private:
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int64_t m_nRows = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qInstallMessageHandler(QuietMessages);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ImageLoadLimits limits;
    limits.maxSide = kFuzzMaxSide;
    limits.maxPixels = kFuzzWholePixels;
    limits.bytesPerPixel = 11;
    CImageIO imageIO;
    for (const QString& name : {QString(), QStringLiteral("input.tga")}) {
        // The picture in its own layout, so every layout's rows are read to their end.
        ImageBuffer picture;
        if (!imageIO.LoadPictureData(bytes, name, nullptr, picture, limits)) {
            if (picture.pixels || picture.width != 0 || picture.height != 0)
                std::abort();
            continue;
        }
        // Refused for memory (from the header, or an allocation that failed): no pixels.
        if (!picture.pixels) {
            if (imageIO.LastLoadStatus().failure != LoadFailure::NoMemory)
                std::abort();
            continue;
        }
        const std::int32_t width = picture.width;
        const std::int32_t height = picture.height;
        if (width <= 0 || height <= 0 || width > kFuzzMaxSide || height > kFuzzMaxSide)
            std::abort();
        const std::uint8_t* pixels = picture.pixels.get();
        unsigned sum = 0;
        const std::int64_t count = picture.ByteCount();
        for (std::int64_t i = 0; i < count; ++i)
            sum += pixels[static_cast<std::size_t>(i)];
        // Keeps the reads from being optimised away.
        if (sum == 0xFFFFFFFFu && count == 1)
            std::abort();
    }
    CheckingReceiver receiver;
    CDirectBandSink sink(receiver);
    ImageBuffer banded;
    const bool loaded = imageIO.LoadPictureData(bytes, QString(), &sink, banded, limits);
    if (loaded && imageIO.LastLoadBanded() && (!receiver.Whole() || banded.pixels))
        std::abort();
    return 0;
}
