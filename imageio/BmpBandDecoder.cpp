// BMP rows read straight into bands of 4-byte rows: palette (1, 4, 8 bits), 24- and 32-bit
// uncompressed files and run-length (RLE8, RLE4) ones, bottom-up or (uncompressed) top-down.
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BandDecoders.h"
#include "CByteSource.h"
#include "ImageLoadLimits.h"

namespace {

using BandDecoders::Outcome;

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;

std::uint32_t Le32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

std::uint16_t Le16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

struct Header {
    std::int64_t width = 0;
    std::int64_t height = 0;  // positive
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = 0;
    std::int64_t pixelOffset = 0;
    // Blue, green, red, 255 for each palette entry.
    std::array<std::uint32_t, 256> palette{};
};

bool IsCancelled(const std::atomic_bool* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The headers of a layout this decoder reads; false for any other (OS/2 headers, bit fields,
// 16 bits, JPEG or PNG inside), which the general path keeps.
bool ReadHeader(QIODevice& device, Header& header) {
    const QByteArray head = device.read(14 + 40);
    if (head.size() < 14 + 40 || head[0] != 'B' || head[1] != 'M')
        return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.constData());
    const std::uint32_t infoSize = Le32(bytes + 14);
    if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
        return false;
    header.pixelOffset = Le32(bytes + 10);
    header.width = static_cast<std::int32_t>(Le32(bytes + 18));
    const std::int64_t height = static_cast<std::int32_t>(Le32(bytes + 22));
    header.topDown = height < 0;
    header.height = height < 0 ? -height : height;
    header.bits = Le16(bytes + 28);
    header.compression = Le32(bytes + 30);
    const std::uint32_t colours = Le32(bytes + 46);
    const bool paletted = header.bits == 1 || header.bits == 4 || header.bits == 8;
    const bool plain =
        header.compression == kRgb && (paletted || header.bits == 24 || header.bits == 32);
    const bool runs = !header.topDown && ((header.compression == kRle8 && header.bits == 8) ||
                                          (header.compression == kRle4 && header.bits == 4));
    if (header.width <= 0 || header.height <= 0 || Le16(bytes + 26) != 1 || !(plain || runs))
        return false;
    if (!paletted)
        return true;
    const std::uint32_t most = 1u << header.bits;
    const std::uint32_t entries = colours == 0 || colours > most ? most : colours;
    if (!device.seek(14 + infoSize))
        return false;
    const QByteArray table = device.read(4 * entries);
    if (table.size() < 4 * static_cast<qsizetype>(entries))
        return false;
    // An index past the table comes out as from the general path: white in a 1-bit picture,
    // black in the others.
    header.palette.fill(header.bits == 1 ? 0xFFFFFFFFu : 0xFF000000u);
    for (std::uint32_t i = 0; i < entries; ++i)
        header.palette[i] =
            Le32(reinterpret_cast<const std::uint8_t*>(table.constData()) + 4 * i) | 0xFF000000u;
    return header.pixelOffset >= 14 + infoSize + 4 * entries;
}

// A band of rows in the sink's layout, lowest row first, filled row by row.
class BandWriter {
public:
    BandWriter(IBandSink& sink, const Header& header, const std::atomic_bool* cancel)
        : m_Sink(sink),
          m_Header(header),
          m_Cancel(cancel),
          m_nBandRows(BandRows(static_cast<std::int32_t>(header.width),
                               static_cast<std::int32_t>(header.height))) {}

    // The band that holds picture row `row` (from the bottom), rows before it committed; the
    // band starts as palette entry 0 (blank), as run-length data leaves skipped pixels.
    std::uint32_t* RowFromBottom(std::int64_t row) {
        while (m_pBand == nullptr || row >= m_nBandBottom + m_nBandCount) {
            if (m_pBand != nullptr && !Commit())
                return nullptr;
            if (!Open(m_pBand == nullptr ? m_nNextBottom : m_nBandBottom + m_nBandCount))
                return nullptr;
        }
        return m_pBand + (row - m_nBandBottom) * m_Header.width;
    }
    // Commits what is open and every band after it, blank, up to the top.
    bool Finish() {
        if (m_pBand != nullptr && !Commit())
            return false;
        while (m_nNextBottom < m_Header.height) {
            if (!Open(m_nNextBottom) || !Commit())
                return false;
        }
        return true;
    }
    bool Stopped() const { return m_bStopped; }

private:
    bool Open(std::int64_t bottom) {
        if (IsCancelled(m_Cancel))
            return Stop();
        m_nBandBottom = bottom;
        m_nBandCount = std::min<std::int64_t>(m_nBandRows, m_Header.height - bottom);
        auto* band = m_Sink.Acquire(static_cast<std::int32_t>(m_nBandCount));
        if (band == nullptr)
            return Stop();
        m_pBand = reinterpret_cast<std::uint32_t*>(band);
        std::fill_n(m_pBand, m_nBandCount * m_Header.width, m_Header.palette[0] | 0xFF000000u);
        return true;
    }
    bool Commit() {
        m_pBand = nullptr;
        m_nNextBottom = m_nBandBottom + m_nBandCount;
        if (!m_Sink.Commit(static_cast<std::int32_t>(m_nBandBottom),
                           static_cast<std::int32_t>(m_nBandCount)))
            return Stop();
        return true;
    }
    bool Stop() {
        m_bStopped = true;
        return false;
    }

    IBandSink& m_Sink;
    const Header& m_Header;
    const std::atomic_bool* m_Cancel;
    const std::int64_t m_nBandRows;
    std::uint32_t* m_pBand = nullptr;
    std::int64_t m_nBandBottom = 0;
    std::int64_t m_nBandCount = 0;
    std::int64_t m_nNextBottom = 0;
    bool m_bStopped = false;
};

std::uint32_t PixelOf(const Header& header, const std::uint8_t* row, std::int64_t x) {
    switch (header.bits) {
        case 1:
            return header.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        case 4:
            return header.palette[(row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15];
        case 8:
            return header.palette[row[x]];
        case 24:
            return 0xFF000000u | std::uint32_t{row[3 * x + 2]} << 16 |
                   std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
        default:  // 32: the fourth byte means nothing in an uncompressed file
            return 0xFF000000u | (Le32(row + 4 * x) & 0xFFFFFFu);
    }
}

// Uncompressed rows, all of which must be there (the caller has checked the file's size).
Outcome DecodePlain(QIODevice& device, const Header& header, BandWriter& writer) {
    const std::int64_t stride = (header.width * header.bits + 31) / 32 * 4;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
    for (std::int64_t i = 0; i < header.height; ++i) {
        if (device.read(reinterpret_cast<char*>(row.data()), stride) != stride)
            return Outcome::Declined;
        const std::int64_t fromBottom = header.topDown ? header.height - 1 - i : i;
        std::uint32_t* target = writer.RowFromBottom(fromBottom);
        if (target == nullptr)
            return writer.Stopped() ? Outcome::Stopped : Outcome::Declined;
        for (std::int64_t x = 0; x < header.width; ++x)
            target[x] = PixelOf(header, row.data(), x);
    }
    return writer.Finish() ? Outcome::Done : Outcome::Stopped;
}

// Run-length codes from the bottom row up; what they skip, and what follows where they end or
// the data runs out, stays blank. Codes that reach past a row's end or the picture's top are
// damage: declined, for the general path to judge.
Outcome DecodeRuns(QIODevice& device, const Header& header, BandWriter& writer) {
    const bool fourBit = header.compression == kRle4;
    CByteSource source(device);
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint32_t* row = writer.RowFromBottom(0);
    const auto put = [&](int index) {
        if (x < header.width && row != nullptr)
            row[x] = header.palette[index];
        ++x;
    };
    while (row != nullptr) {
        const int count = source.Next();
        const int code = source.Next();
        if (count < 0 || code < 0)
            break;
        if (count > 0) {
            if (x + count > header.width)
                return Outcome::Declined;
            for (int i = 0; i < count; ++i)
                put(fourBit ? ((i & 1) != 0 ? code & 15 : code >> 4) : code);
            continue;
        }
        if (code == 0 || code == 2) {
            int down = 1;
            if (code == 2) {
                const int right = source.Next();
                down = source.Next();
                if (right < 0 || down < 0)
                    break;
                x += right;
                if (x > header.width || y + down > header.height)
                    return Outcome::Declined;
            } else {
                x = 0;
            }
            y += down;
            if (y >= header.height)
                break;
            if (down > 0)
                row = writer.RowFromBottom(y);
            continue;
        }
        if (code == 1)
            break;
        // `code` pixels as they are, padded to a 16-bit boundary.
        if (x + code > header.width)
            return Outcome::Declined;
        const int bytes = fourBit ? (code + 1) / 2 : code;
        int value = 0;
        for (int i = 0; i < code; ++i) {
            if (!fourBit || (i & 1) == 0) {
                value = source.Next();
                if (value < 0)
                    break;
            }
            put(fourBit ? ((i & 1) != 0 ? value & 15 : value >> 4) : value);
        }
        if ((bytes & 1) != 0)
            source.Next();
    }
    if (writer.Stopped())
        return Outcome::Stopped;
    return writer.Finish() ? Outcome::Done : Outcome::Stopped;
}

}  // namespace

namespace BandDecoders {

Outcome DecodeBmp(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                  const std::atomic_bool* cancel) {
    Header header;
    if (!device.seek(0) || !ReadHeader(device, header) || header.width > limits.maxSide ||
        header.height > limits.maxSide || header.width * header.height > limits.pixelLimit)
        return Outcome::Declined;
    if (!device.seek(header.pixelOffset))
        return Outcome::Declined;
    if (!sink.Start(static_cast<std::int32_t>(header.width),
                    static_cast<std::int32_t>(header.height)))
        return Outcome::Stopped;
    BandWriter writer(sink, header, cancel);
    const Outcome outcome = header.compression == kRgb ? DecodePlain(device, header, writer)
                                                       : DecodeRuns(device, header, writer);
    if (outcome == Outcome::Declined)
        sink.Discard();
    return outcome;
}

}  // namespace BandDecoders
