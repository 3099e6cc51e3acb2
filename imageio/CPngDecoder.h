#pragma once

#include "CQtReaderDecoder.h"

// PNG: band by band with libpng where the file needs no conversion and a sink is given; 16-bit
// files with their 16 bits (Png16Decoder); everything else whole through Qt's reader. A file
// without its end chunk is cut short.
class CPngDecoder : public CQtReaderDecoder {
public:
    CPngDecoder();

    DecodeResult Decode(const DecodeRequest& request) const override;

protected:
    bool IsCutShort(QIODevice& device) const override;
};
