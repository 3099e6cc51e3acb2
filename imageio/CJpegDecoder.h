#pragma once

#include "CQtReaderDecoder.h"

// JPEG: band by band with libjpeg-turbo where the file needs no conversion and a sink is given,
// otherwise whole through Qt's reader. A file whose data cannot reach even a small share of its
// rows, or in which fewer than that arrived, is refused before the picture is allocated; one cut
// short later loads with what is missing filled in, and a warning.
class CJpegDecoder : public CQtReaderDecoder {
public:
    CJpegDecoder();

    DecodeResult Decode(const DecodeRequest& request) const override;

protected:
    ReadPlan Plan(QIODevice& device, std::int32_t width, std::int64_t height,
                  const ImageLoadLimits& limits, const std::atomic_bool* cancel) const override;
    bool IsCutShort(QIODevice& device) const override;

private:
    std::optional<double> RowShareArrived(QIODevice& device, std::int32_t width,
                                          std::int64_t height, const ImageLoadLimits& limits,
                                          const std::atomic_bool* cancel) const;
};
