#pragma once

#include <QByteArray>
#include <atomic>
#include <optional>

#include "IBandSink.h"
#include "ImageBuffer.h"
#include "ImageLoadLimits.h"
#include "LoadStatus.h"
#include "PictureFormat.h"
#include "TgaLayout.h"

class QIODevice;

// What a decode produced: a failure with its reason, decoded but not allocated (NoMemory, with
// the size), or a full buffer (no failure, perhaps a warning).
struct DecodeResult {
    LoadStatus status;
    ImageBuffer buffer;
    // The pixels went to the band sink; the buffer has the size and no pixels.
    bool banded = false;
};

// What is known of a file before a decoder is chosen: its first bytes and what they say.
struct PictureProbe {
    // The first PictureFormat::kSignatureBytes bytes (fewer in a shorter file).
    QByteArray head;
    PictureFormat::Kind kind = PictureFormat::Kind::Unknown;
    // The head read as a TGA header, where it passes TGA's checks.
    std::optional<TgaLayout::TgaHeader> tgaHeader;
    // Whether the file's name ends in .tga (TGA has no signature to go by).
    bool namedAsTga = false;
};

// One decode: the file at its start, what the probe found, the limits and where bands may go.
struct DecodeRequest {
    QIODevice& device;
    const PictureProbe& probe;
    const ImageLoadLimits& limits;
    // When given, a decoder that can hand the picture over band by band does so.
    IBandSink* sink = nullptr;
    const std::atomic_bool* cancel = nullptr;
};

// The decoder of one format. Decoders hold no state of a decode, so one of each serves every
// thread; the registry asks each whether it claims a file and gives the file to the one that does.
class IPictureDecoder {
public:
    virtual ~IPictureDecoder() = default;

    // Whether this format's decoder is the one to read the file the probe describes.
    virtual bool Claims(const PictureProbe& probe) const = 0;
    // The picture in the layout it has, or why there is none.
    virtual DecodeResult Decode(const DecodeRequest& request) const = 0;
};
