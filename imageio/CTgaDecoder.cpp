#include "CTgaDecoder.h"

#include <stb_image.h>

#include <QIODevice>
#include <algorithm>
#include <memory>

#include "CCancellableDevice.h"
#include "PictureDecode.h"

namespace {

using PictureDecode::Failed;
using PictureDecode::IsCancelled;

// stb reads through these, so the file is never held in memory as a whole and a cancel ends
// the reading.
// stb asks for more only when it needs more, and fills in zeros when there is none: a read that
// finds nothing means the file was cut short.
struct StbSource {
    CCancellableDevice* device = nullptr;
    bool ranOut = false;
};

int StbRead(void* user, char* data, int size) {
    auto* source = static_cast<StbSource*>(user);
    const qint64 got = source->device->read(data, size);
    if (got <= 0 && size > 0)
        source->ranOut = true;
    return got > 0 ? static_cast<int>(got) : 0;
}

void StbSkip(void* user, int count) {
    auto* source = static_cast<StbSource*>(user);
    const qint64 target =
        std::clamp<qint64>(source->device->pos() + count, 0, source->device->size());
    source->device->seek(target);
}

int StbEof(void* user) {
    auto* source = static_cast<StbSource*>(user);
    return source->device->IsCancelled() || source->device->atEnd() ? 1 : 0;
}

struct StbImageDeleter {
    void operator()(stbi_uc* data) const { stbi_image_free(data); }
};

}  // namespace

bool CTgaDecoder::Claims(const PictureProbe& probe) const {
    return probe.namedAsTga && probe.tgaHeader;
}

DecodeResult CTgaDecoder::Decode(const DecodeRequest& request) const {
    const TgaLayout::TgaHeader& header = *request.probe.tgaHeader;
    const ImageLoadLimits limits = PictureDecode::SettledLimits(request.limits);
    const std::atomic_bool* cancel = request.cancel;
    QIODevice& device = request.device;
    const QString format = QStringLiteral("TGA");
    if (!PictureDecode::SizeAllowed(header.width, header.height, limits))
        return PictureDecode::Refused(header.width, header.height, limits, format);
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    // A file too short for its own header's picture is truncated; refuse it before stb
    // allocates the whole picture for it.
    if (device.size() < TgaLayout::MinimumFileSize(header))
        return Failed(LoadFailure::Truncated, format);

    CCancellableDevice cancellable(device, cancel);
    StbSource source{&cancellable};
    const stbi_io_callbacks callbacks{&StbRead, &StbSkip, &StbEof};
    int width = 0;
    int height = 0;
    int channels = 0;
    // Decoded in the file's own channel count, so stb does not make a second full-size copy.
    std::unique_ptr<stbi_uc, StbImageDeleter> decoded(
        stbi_load_from_callbacks(&callbacks, &source, &width, &height, &channels, 0));
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    if (!decoded)
        return Failed(source.ranOut ? LoadFailure::Truncated : LoadFailure::Damaged, format);
    if (!PictureDecode::SizeAllowed(width, height, limits) || width != header.width ||
        height != header.height || channels < 1 || channels > 4)
        return Failed(LoadFailure::Damaged, format);
    const LoadWarning warning = source.ranOut ? LoadWarning::Truncated : LoadWarning::None;

    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    const stbi_uc* pixels = decoded.get();
    const int pixelChannels = channels;
    // stb takes care of the vertical origin but not of the horizontal one.
    const bool mirror = header.rightToLeft;
    // Grey with alpha and 32-bit files keep their alpha.
    const bool alpha = pixelChannels == 2 || pixelChannels == 4;
    const int targetStep = alpha ? 4 : 3;
    DecodeResult result = PictureDecode::CopyRowsBottomUp(
        width, height,
        [pixels, stride, pixelChannels, width, mirror, alpha, targetStep](std::int32_t row,
                                                                          std::uint8_t* target) {
            const stbi_uc* rowStart = pixels + static_cast<std::size_t>(row) * stride;
            for (int x = 0; x < width; ++x, target += targetStep) {
                const int sourceX = mirror ? width - 1 - x : x;
                const stbi_uc* pixel = rowStart + static_cast<std::size_t>(sourceX) * pixelChannels;
                if (pixelChannels < 3) {
                    target[0] = target[1] = target[2] = pixel[0];
                } else {
                    target[0] = pixel[2];
                    target[1] = pixel[1];
                    target[2] = pixel[0];
                }
                if (alpha)
                    target[3] = pixel[pixelChannels - 1];
            }
        },
        cancel, alpha ? PixelLayout::Bgra8 : PixelLayout::Bgr8);
    if (!PictureDecode::DropUnusedAlpha(result))
        return Failed(LoadFailure::NoMemory, format);
    if (result.status.Loaded()) {
        result.status.warning = warning;
        result.status.format = format;
    }
    return result;
}
