#pragma once

#include <atomic>

#include "IBandSink.h"
#include "LoadStatus.h"

class QIODevice;
struct ImageLoadLimits;

// The direct decoders that hand a picture over band by band (libjpeg-turbo and libpng row by
// row) for the files they decode exactly as the general path does: plain 8-bit files with no
// colour profile to convert, no orientation to apply and nothing damaged. Anything else is
// declined before or during the decode, and then the general path decodes the file from its
// start, so every message and every conversion stays as it was.
namespace BandDecoders {

enum class Outcome {
    Done,      // every band was committed; the status says the format
    Declined,  // not a file for this decoder, or its data held a surprise: decode another way
    Stopped,   // the sink or a cancel stopped it
};

// The device at the file's start. On Declined the sink has been told to discard what came.
Outcome DecodeJpeg(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                   const std::atomic_bool* cancel);
// BMP of every layout the program reads, with what run-length codes skip or never reach, and
// the rows a file cut short lacks, left as pixel value 0 (palette entry 0), as in a blank bitmap.
// A file with a transparent pixel is declined there: bands are opaque.
Outcome DecodeBmp(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                  const std::atomic_bool* cancel);
// The same with each pixel's alpha in the fourth byte, for a sink that keeps it.
Outcome DecodeBmpWithAlpha(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                           const std::atomic_bool* cancel);
Outcome DecodePng(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                  const std::atomic_bool* cancel);

}  // namespace BandDecoders
