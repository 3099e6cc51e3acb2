/*
 * Picks a decoder for a file and runs it. Decode peeks at the first bytes through Probe, Find asks
 * the decoders in registration order whether they claim that probe, and the first to do so gets
 * the request. When none claims it, the probe decides which failure is reported.
 */
#include "CDecoderRegistry.h"

#include <QIODevice>

#include "CBmpDecoder.h"
#include "CJpegDecoder.h"
#include "CPngDecoder.h"
#include "CTgaDecoder.h"
#include "PictureDecode.h"

CDecoderRegistry::CDecoderRegistry() {
    // TGA first: see the class's comment.
    m_Decoders.push_back(std::make_unique<CTgaDecoder>());
    m_Decoders.push_back(std::make_unique<CBmpDecoder>());
    m_Decoders.push_back(std::make_unique<CPngDecoder>());
    m_Decoders.push_back(std::make_unique<CJpegDecoder>());
}

const CDecoderRegistry& CDecoderRegistry::Instance() {
    // Built on first use; C++ makes concurrent first calls wait until it is complete.
    static const CDecoderRegistry registry;
    return registry;
}

PictureProbe CDecoderRegistry::Probe(QIODevice& device, bool namedAsTga) {
    PictureProbe probe;
    // Peeking leaves the bytes unread, so the chosen decoder still finds them. A short file gives
    // a shorter head, hence the real size passed to the parser below.
    probe.head = device.peek(PictureFormat::kSignatureBytes);
    probe.kind = PictureFormat::Recognise(probe.head);
    probe.tgaHeader =
        TgaLayout::ParseTgaHeader(reinterpret_cast<const std::uint8_t*>(probe.head.constData()),
                                  static_cast<std::size_t>(probe.head.size()));
    probe.namedAsTga = namedAsTga;
    return probe;
}

const IPictureDecoder* CDecoderRegistry::Find(const PictureProbe& probe) const {
    for (const std::unique_ptr<IPictureDecoder>& decoder : m_Decoders) {
        if (decoder->Claims(probe))
            return decoder.get();
    }
    return nullptr;
}

DecodeResult CDecoderRegistry::Decode(QIODevice& device, bool namedAsTga,
                                      const ImageLoadLimits& limits, IBandSink* sink,
                                      const std::atomic_bool* cancel) const {
    const PictureProbe probe = Probe(device, namedAsTga);
    if (const IPictureDecoder* decoder = Find(probe))
        return decoder->Decode(DecodeRequest{device, probe, limits, sink, cancel});
    // A recognised signature outranks a TGA-like header, so the refusal names that format.
    if (probe.kind != PictureFormat::Kind::Unknown)
        return PictureDecode::Failed(LoadFailure::UnknownFormat, PictureFormat::Name(probe.kind));
    // Without the name a TGA header is told apart, but not decoded: too much data passes for one.
    if (probe.tgaHeader)
        return PictureDecode::Failed(LoadFailure::UnnamedTga, QStringLiteral("TGA"));
    return PictureDecode::Failed(LoadFailure::UnknownFormat);
}
