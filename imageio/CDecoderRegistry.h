#pragma once

#include <memory>
#include <vector>

#include "IPictureDecoder.h"

// The decoders of the formats we read, and the choice among them. Only the formats we name are
// decoded, chosen by their content: BMP, PNG and JPEG by their signatures, TGA, which has none,
// by a .tga name and a header that passes TGA's checks. No signature of a format we read passes
// those checks, so asking TGA first matters only against weak ones (an uncompressed TGA can begin
// like a CUR cursor). A file that no decoder claims is refused with what it was recognised as.
class CDecoderRegistry {
public:
    // The one registry; its decoders hold no state of a decode, so every thread may use it.
    static const CDecoderRegistry& Instance();

    // What the file's first bytes say; the device is left where it was.
    static PictureProbe Probe(QIODevice& device, bool namedAsTga);

    // Decodes the file at the device's start with the decoder that claims it.
    DecodeResult Decode(QIODevice& device, bool namedAsTga, const ImageLoadLimits& limits,
                        IBandSink* sink, const std::atomic_bool* cancel) const;

    CDecoderRegistry(const CDecoderRegistry&) = delete;
    CDecoderRegistry& operator=(const CDecoderRegistry&) = delete;

private:
    CDecoderRegistry();

    const IPictureDecoder* Find(const PictureProbe& probe) const;

    std::vector<std::unique_ptr<IPictureDecoder>> m_Decoders;
};
