#pragma once

#include "CQtReaderDecoder.h"

// BMP through Qt's reader, and past the size it takes (2^28 pixels) through our own decoder,
// band by band where the load has a sink. Rows the data cannot hold are known from the headers and
// the file's size before Qt allocates the picture: uncompressed rows that are missing are refused,
// and run-length data that ends early is shown with what it covers, unless nearly all is missing.
class CBmpDecoder : public CQtReaderDecoder {
public:
    CBmpDecoder();

    DecodeResult Decode(const DecodeRequest& request) const override;

protected:
    std::int64_t AnnouncedHeight(const QSize& announced) const override;
    ReadPlan Plan(QIODevice& device, std::int32_t width, std::int64_t height,
                  const ImageLoadLimits& limits, const std::atomic_bool* cancel) const override;

private:
    std::optional<DecodeResult> DecodeOwn(const DecodeRequest& request, std::int64_t width,
                                          std::int64_t height) const;
};
