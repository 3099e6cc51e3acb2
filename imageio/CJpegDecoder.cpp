#include "CJpegDecoder.h"

#include "BandDecoders.h"
#include "PictureDecode.h"
#include "PictureEnd.h"
#include "PictureRows.h"

CJpegDecoder::CJpegDecoder() : CQtReaderDecoder(PictureFormat::Kind::Jpeg) {}

DecodeResult CJpegDecoder::Decode(const DecodeRequest& request) const {
    // The frame's size and what the coded data could hold decide before anything of that size
    // is allocated, in bands or whole.
    const QString format = PictureFormat::Name(Kind());
    const std::optional<PictureRows::CodedBound> bound =
        PictureRows::JpegCodedBound(request.device);
    if (bound) {
        if (std::optional<DecodeResult> refused =
                PictureDecode::PastFixedLimits(bound->width, bound->height, request.limits, format))
            return std::move(*refused);
    }
    if (std::optional<DecodeResult> refused = PictureDecode::TooLittleData(bound, request, format))
        return std::move(*refused);
    if (!request.device.seek(0))
        return PictureDecode::Failed(LoadFailure::ReadError, format);
    if (request.sink != nullptr) {
        if (std::optional<DecodeResult> banded = PictureDecode::DecodeInBands(
                request, &BandDecoders::DecodeJpeg, PictureFormat::Name(Kind())))
            return std::move(*banded);
    }
    return DecodeWithQt(request);
}

CQtReaderDecoder::ReadPlan CJpegDecoder::Plan(QIODevice& device, std::int32_t width,
                                              std::int64_t height, const ImageLoadLimits& limits,
                                              const std::atomic_bool* cancel) const {
    const qint64 readerAt = device.pos();
    bool sequentialHuffman = false;
    const std::optional<double> share = PictureRows::JpegRowShareAtMost(device, &sequentialHuffman);
    bool tooFew = share && *share < PictureRows::kLeastRowShare;
    if (!tooFew && sequentialHuffman && PictureEnd::JpegIsCutShort(device)) {
        const std::optional<double> arrived =
            RowShareArrived(device, width, height, limits, cancel);
        tooFew = arrived && *arrived < PictureRows::kLeastRowShare;
    }
    device.seek(readerAt);
    ReadPlan plan;
    if (PictureDecode::IsCancelled(cancel))
        plan.refused = PictureDecode::Failed(LoadFailure::Cancelled);
    else if (tooFew)
        plan.refused = PictureDecode::Failed(LoadFailure::Truncated, PictureFormat::Name(Kind()));
    return plan;
}

// The share of a cut-short sequential JPEG's rows that arrived. libjpeg gives the blocks the data
// no longer reaches zero coefficients, which decode to exactly mid-grey, so in a decode at an
// eighth of the size (one pixel a block, by libjpeg's own scaling, little memory) the last row that
// is not all mid-grey is where the data ended. A picture that is itself exactly mid-grey from some
// row on reads as ending there; only files cut short are asked.
std::optional<double> CJpegDecoder::RowShareArrived(QIODevice& device, std::int32_t width,
                                                    std::int64_t height,
                                                    const ImageLoadLimits& limits,
                                                    const std::atomic_bool* cancel) const {
    if (!device.seek(0) || width <= 0 || height <= 0)
        return std::nullopt;
    QImageReader reader;
    SetUpReader(reader, device, Kind(), limits);
    reader.setAutoTransform(false);
    // Below Qt's high-quality threshold it lets libjpeg scale while decoding.
    reader.setQuality(0);
    reader.setScaledSize(QSize((width + 7) / 8, static_cast<int>((height + 7) / 8)));
    QImage eighth;
    if (!reader.read(&eighth) || eighth.isNull() || PictureDecode::IsCancelled(cancel))
        return std::nullopt;
    eighth.convertTo(QImage::Format_RGB32);
    constexpr QRgb kMidGrey = 0xFF808080u;
    for (int y = eighth.height() - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(eighth.constScanLine(y));
        for (int x = 0; x < eighth.width(); ++x) {
            if ((row[x] | 0xFF000000u) != kMidGrey)
                return static_cast<double>(y + 1) / eighth.height();
        }
    }
    return 0.0;
}

bool CJpegDecoder::IsCutShort(QIODevice& device) const {
    return PictureEnd::JpegIsCutShort(device);
}
