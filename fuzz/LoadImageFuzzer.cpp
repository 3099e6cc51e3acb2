// Feeds arbitrary bytes to the picture decoder, once as an unnamed file and once named as TGA,
// and reads every byte of a delivered picture so that a short buffer shows up; then once more
// through the band decoders, whose every band must lie inside the picture they announced.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CImageIO.h"

namespace {

// The program accepts picture sides up to the driver's largest texture, 16384 with Mesa here, so
// the fuzzer does too. run-fuzzer.sh gives libFuzzer the memory such a picture needs.
constexpr std::int32_t kFuzzMaxSide = 16384;

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// Checks each band against the size announced and reads all of its bytes.
class CheckingSink : public IBandSink {
public:
    bool Start(std::int32_t width, std::int32_t height) override {
        if (width <= 0 || height <= 0 || width > kFuzzMaxSide || height > kFuzzMaxSide)
            std::abort();
        m_nWidth = width;
        m_nHeight = height;
        m_nRows = 0;
        return true;
    }
    std::uint8_t* Acquire(std::int32_t rows) override {
        if (m_nWidth == 0 || rows <= 0 || rows > m_nHeight)
            std::abort();
        m_Band.assign(static_cast<std::size_t>(m_nWidth) * 4 * rows, 0);
        return m_Band.data();
    }
    bool Commit(std::int32_t bottomRow, std::int32_t rows) override {
        if (bottomRow < 0 || bottomRow + rows > m_nHeight ||
            m_Band.size() != static_cast<std::size_t>(m_nWidth) * 4 * rows)
            std::abort();
        unsigned sum = 0;
        for (const std::uint8_t byte : m_Band)
            sum += byte;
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
    std::vector<std::uint8_t> m_Band;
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
    CImageIO imageIO;
    for (const QString& name : {QString(), QStringLiteral("input.tga")}) {
        // The picture in its own layout, so every layout's rows are read to their end.
        ImageBuffer picture;
        if (!imageIO.LoadPictureData(bytes, name, nullptr, picture, limits)) {
            if (picture.pixels || picture.width != 0 || picture.height != 0)
                std::abort();
            continue;
        }
        const std::int32_t width = picture.width;
        const std::int32_t height = picture.height;
        if (width <= 0 || height <= 0 || width > kFuzzMaxSide || height > kFuzzMaxSide)
            std::abort();
        if (!picture.pixels)
            continue;
        const std::uint8_t* pixels = picture.pixels.get();
        unsigned sum = 0;
        const std::int64_t count = picture.ByteCount();
        for (std::int64_t i = 0; i < count; ++i)
            sum += pixels[static_cast<std::size_t>(i)];
        // Keeps the reads from being optimised away.
        if (sum == 0xFFFFFFFFu && count == 1)
            std::abort();
    }
    CheckingSink sink;
    ImageBuffer banded;
    const bool loaded = imageIO.LoadPictureData(bytes, QString(), &sink, banded, limits);
    if (loaded && imageIO.LastLoadBanded() && (!sink.Whole() || banded.pixels))
        std::abort();
    return 0;
}
