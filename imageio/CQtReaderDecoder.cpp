#include "CQtReaderDecoder.h"

#include <QColorSpace>
#include <algorithm>
#include <climits>

#include "CCancellableDevice.h"
#include "CDecoderChatter.h"
#include "PictureDecode.h"
#include "QImageRows.h"

namespace {

using PictureDecode::Failed;
using PictureDecode::IsCancelled;

// Qt decodes 16-bit-per-channel files into 8 bytes per pixel, the widest layout it uses for the
// formats we read, so this is what the largest allowed picture may cost.
constexpr std::int64_t kWidestDecodedPixelBytes = 8;

int AllocationLimitMegabytes(const ImageLoadLimits& limits) {
    const std::int64_t side = std::max<std::int64_t>(limits.maxSide, 1);
    const std::int64_t pixels =
        limits.maxPixels > 0 ? std::min(limits.maxPixels, side * side) : side * side;
    const std::int64_t bytes = pixels * kWidestDecodedPixelBytes;
    const std::int64_t megabytes = (bytes + (1 << 20) - 1) >> 20;
    return static_cast<int>(std::min<std::int64_t>(megabytes, INT_MAX));
}

bool IsGreyFormat(QImage::Format format) {
    return format == QImage::Format_Grayscale8 || format == QImage::Format_Grayscale16;
}

}  // namespace

CQtReaderDecoder::CQtReaderDecoder(PictureFormat::Kind kind) : m_Kind(kind) {}

bool CQtReaderDecoder::Claims(const PictureProbe& probe) const {
    return probe.kind == m_Kind;
}

std::int64_t CQtReaderDecoder::AnnouncedHeight(const QSize& announced) const {
    return announced.height();
}

CQtReaderDecoder::ReadPlan CQtReaderDecoder::Plan(QIODevice&, std::int32_t, std::int64_t,
                                                  const ImageLoadLimits&,
                                                  const std::atomic_bool*) const {
    return {};
}

bool CQtReaderDecoder::IsCutShort(QIODevice&) const {
    return false;
}

void CQtReaderDecoder::SetUpReader(QImageReader& reader, QIODevice& device,
                                   PictureFormat::Kind kind, const ImageLoadLimits& limits) {
    reader.setDevice(&device);
    reader.setFormat(PictureFormat::QtReader(kind));
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(AllocationLimitMegabytes(limits));
}

DecodeResult CQtReaderDecoder::DecodeWithQt(const DecodeRequest& request) const {
    const std::atomic_bool* cancel = request.cancel;
    const ImageLoadLimits limits = PictureDecode::SettledLimits(request.limits);
    CCancellableDevice device(request.device, cancel);
    // The reader's warnings are the message's to tell, on failure; a picture that loads drops them.
    CDecoderChatter chatter;
    QImageReader reader;
    SetUpReader(reader, device, m_Kind, limits);

    // The header's size decides before any pixel is decoded; the environment may have lifted
    // Qt's own allocation limit, so this check does not rely on it.
    const QSize announced = reader.size();
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    const QString format = PictureFormat::Name(m_Kind);
    ReadPlan plan;
    const auto damage = [this, &device, &format, &plan, &chatter] {
        const bool cutShort = plan.endsEarly || IsCutShort(device);
        DecodeResult failed =
            Failed(cutShort ? LoadFailure::Truncated : LoadFailure::Damaged, format);
        failed.status.decoderSaid = chatter.Text();
        return failed;
    };
    const std::int64_t announcedHeight = AnnouncedHeight(announced);
    // A header the reader could not make sense of, or could not read to its end.
    if (announced.width() < 0 || announcedHeight < 0)
        return damage();
    if (!PictureDecode::SizeAllowed(announced.width(), announcedHeight, limits))
        return PictureDecode::Refused(announced.width(), announcedHeight, limits, format);
    plan = Plan(device, announced.width(), announcedHeight, limits, cancel);
    if (plan.refused)
        return std::move(*plan.refused);

    std::optional<QImageReader> ownReader;
    if (plan.readFrom) {
        ownReader.emplace();
        SetUpReader(*ownReader, *plan.readFrom, m_Kind, limits);
    }
    QImageReader& decoder = ownReader ? *ownReader : reader;
    QImage image = std::move(plan.into);
    if (!decoder.read(&image) || image.isNull()) {
        if (IsCancelled(cancel))
            return Failed(LoadFailure::Cancelled);
        return damage();
    }
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    // Headers can lie; the decoded picture is what gets allocated next.
    if (!PictureDecode::SizeAllowed(image.width(), image.height(), limits))
        return PictureDecode::Refused(image.width(), image.height(), limits, format);
    // libjpeg fills in what a cut-short file lacks and succeeds; the file's structure tells.
    LoadWarning warning = plan.warning;
    if (IsCutShort(device))
        warning = LoadWarning::Truncated;

    // Transparency is kept where the picture has any; otherwise whatever alpha the decoder's
    // layout carries is dropped, as it means nothing.
    if (!image.hasAlphaChannel())
        QImageRows::DropAlpha(image);
    const QColorSpace colorSpace = image.colorSpace();
    if (colorSpace.isValid() && colorSpace != QColorSpace(QColorSpace::SRgb)) {
        // A grey picture's gamma counts as a colour picture's does; Qt converts only colour
        // layouts, so grey goes to colour first.
        if (IsGreyFormat(image.format()))
            image.convertTo(image.format() == QImage::Format_Grayscale16 ? QImage::Format_RGBX64
                                                                         : QImage::Format_RGB32);
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    if (IsCancelled(cancel))
        return Failed(LoadFailure::Cancelled);
    DecodeResult decoded = QImageRows::Copy(image, cancel);
    if (decoded.status.Loaded()) {
        decoded.status.warning = warning;
        decoded.status.format = format;
    }
    return decoded;
}
