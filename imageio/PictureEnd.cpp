/*
 * Walks the structure of JPEG and PNG files to tell whether they stop early, without decoding
 * pixels. The JPEG walk goes from marker to marker through a byte source, and hands over to
 * NextMarkerAfterScan where coded data has no length to skip by. The two PNG walks hop from chunk
 * header to chunk header by seeking. In each walk, malformed structure ends the search with false,
 * so that damage is not taken for a cut.
 */
#include "PictureEnd.h"

#include "CByteSource.h"

#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <cstring>

namespace {

bool IsStandaloneMarker(int marker) {
    // TEM and the restart markers carry no length.
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// After an SOS segment: scans the entropy-coded data for the marker that ends it. Stuffed zeros
// and restart markers belong to the data.
int NextMarkerAfterScan(CByteSource& source) {
    for (;;) {
        if (!source.SkipPastMarkerByte())
            return -1;
        // A marker may be preceded by extra 0xFF fill bytes: FF FF D9 yields D9.
        int byte = 0;
        do {
            byte = source.Next();
        } while (byte == 0xFF);
        if (byte < 0)
            return -1;
        if (byte != 0x00 && !(byte >= 0xD0 && byte <= 0xD7))
            return byte;
    }
}

}  // namespace

namespace PictureEnd {

bool JpegIsCutShort(QIODevice& device) {
    if (!device.seek(0))
        return false;
    CByteSource source(device);
    const int first = source.Next();
    const int second = source.Next();
    // An empty file, or one holding just the first 0xFF, counts as cut short rather than as
    // another format.
    if (first < 0 || (first == 0xFF && second < 0))
        return true;
    if (first != 0xFF || second != 0xD8)
        return false;
    // Minus one means the next marker is still to be read. After a scan it holds the marker found
    // there, whose bytes are already consumed.
    int marker = -1;
    for (;;) {
        if (marker < 0) {
            int byte = source.Next();
            if (byte < 0)
                return true;
            if (byte != 0xFF)
                return false;
            do {
                byte = source.Next();
            } while (byte == 0xFF);
            marker = byte;
        }
        if (marker < 0)
            return true;
        if (marker == 0xD9)
            return false;
        if (IsStandaloneMarker(marker)) {
            marker = -1;
            continue;
        }
        const int high = source.Next();
        const int low = source.Next();
        if (high < 0 || low < 0)
            return true;
        // The length is big-endian and counts its own two bytes: 00 10 is 16, which leaves 14 to
        // skip. Less than 2 is malformed.
        const int length = high << 8 | low;
        if (length < 2)
            return false;
        if (!source.Skip(length - 2))
            return true;
        // The skip above passed only the scan's header; the coded data after it has to be
        // searched.
        if (marker == 0xDA) {
            marker = NextMarkerAfterScan(source);
            if (marker < 0)
                return true;
        } else {
            marker = -1;
        }
    }
}

bool PngIsCutShort(QIODevice& device) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (!device.seek(0))
        return false;
    const QByteArray signature = device.read(8);
    // Compares only the bytes that were read, so a file ending inside a correct signature gets
    // past here and is reported as cut short below.
    if (std::memcmp(signature.constData(), kSignature,
                    static_cast<std::size_t>(signature.size())) != 0)
        return false;
    if (signature.size() < 8)
        return true;
    for (;;) {
        const QByteArray head = device.read(8);
        if (head.size() < 8)
            return true;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
        for (int i = 4; i < 8; ++i) {
            const bool letter =
                (bytes[i] >= 'A' && bytes[i] <= 'Z') || (bytes[i] >= 'a' && bytes[i] <= 'z');
            if (!letter)
                return false;
        }
        // The first byte is widened before the shift, as a top bit moved by 24 would not fit an
        // int.
        const qint64 length = qint64{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        // The position is just past the 8-byte head: a first chunk of 13 bytes gives 16 + 13 + 4 =
        // 33.
        const qint64 next = device.pos() + length + 4;  // data and CRC
        if (next > device.size())
            return true;
        // Tested after the end check, so an IEND whose CRC is missing still counts as cut short.
        if (std::memcmp(head.constData() + 4, "IEND", 4) == 0)
            return false;
        if (!device.seek(next))
            return true;
    }
}

bool PngChunkPastEnd(QIODevice& device) {
    constexpr qint64 kSignature = 8;
    const qint64 size = device.size();
    // The signature is skipped, not checked. Each step moves on by at least 12 bytes, so the loop
    // ends.
    for (qint64 at = kSignature; at + 8 <= size;) {
        if (!device.seek(at))
            return false;
        const QByteArray head = device.read(8);
        if (head.size() < 8)
            return false;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
        const qint64 length = qint64{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        // Rubbish is damage, not a chunk, and the readers stop at it.
        for (int i = 4; i < 8; ++i) {
            if (!((bytes[i] >= 'A' && bytes[i] <= 'Z') || (bytes[i] >= 'a' && bytes[i] <= 'z')))
                return false;
        }
        const bool imageData = std::memcmp(head.constData() + 4, "IDAT", 4) == 0;
        if (std::memcmp(head.constData() + 4, "IEND", 4) == 0)
            return false;
        // Twelve bytes are length, type and CRC. In a 100-byte file, a chunk at 33 claiming 1000
        // bytes would end at 1045, past the end.
        if (!imageData && at + 12 + length > size)
            return true;
        at += 12 + length;
    }
    return false;
}

}  // namespace PictureEnd
