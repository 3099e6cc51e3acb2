// Feeds arbitrary bytes to the picture decoder, once as an unnamed file and once named as TGA,
// and reads every byte of a delivered picture so that a short buffer shows up.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "CImageIO.h"

namespace {

// The program accepts picture sides up to the driver's largest texture, 16384 with Mesa here, so
// the fuzzer does too. run-fuzzer.sh gives libFuzzer the memory such a picture needs.
constexpr std::int32_t kFuzzMaxSide = 16384;

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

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
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::unique_ptr<std::uint8_t[]> pixels;
        if (!imageIO.LoadImageData(bytes, name, width, height, pixels, limits)) {
            if (pixels || width != 0 || height != 0)
                std::abort();
            continue;
        }
        if (width <= 0 || height <= 0 || width > kFuzzMaxSide || height > kFuzzMaxSide)
            std::abort();
        if (!pixels)
            continue;
        unsigned sum = 0;
        const std::int64_t count = RowSize(width) * height;
        for (std::int64_t i = 0; i < count; ++i)
            sum += pixels[static_cast<std::size_t>(i)];
        // Keeps the reads from being optimised away.
        if (sum == 0xFFFFFFFFu && count == 1)
            std::abort();
    }
    return 0;
}
