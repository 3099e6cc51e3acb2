// BMP rows read straight into bands of 4-byte rows: every layout the program reads (palette of
// 1, 4 or 8 bits, 16-bit 555, bit fields of 16 and 32 bits with or without alpha, 24- and 32-bit,
// RLE8 and RLE4), bottom-up or top-down, with Windows and OS/2 headers.
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BandDecoders.h"
#include "BmpHeaders.h"
#include "CByteSource.h"
#include "ImageLoadLimits.h"

namespace {

using BandDecoders::Outcome;

bool IsCancelled(const std::atomic_bool* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// Rows in the order the file stores them, gathered into bands in the sink's layout (lowest row
// first). A band starts blank: what the data never reaches is pixel value 0, as in a bitmap
// cleared before it is drawn.
class BandWriter {
public:
    BandWriter(IBandSink& sink, const BmpHeaders& headers, std::uint32_t blank,
               const std::atomic_bool* cancel, bool opaqueOnly)
        : m_Sink(sink),
          m_nWidth(headers.width),
          m_nHeight(headers.height),
          m_bTopDown(headers.topDown),
          m_nBlank(blank),
          m_Cancel(cancel),
          m_bOpaqueOnly(opaqueOnly),
          m_nBandRows(BandRows(static_cast<std::int32_t>(headers.width),
                               static_cast<std::int32_t>(headers.height))) {}

    // Where the row the file stores `index`-th goes; every band before its own is committed.
    // Null when the decode is to stop (Stopped() or Transparent() says why).
    std::uint32_t* Row(std::int64_t index) {
        while (m_pBand == nullptr || index >= m_nFirst + m_nCount) {
            if (m_pBand != nullptr && !Commit())
                return nullptr;
            if (!Open(m_nNext))
                return nullptr;
        }
        const std::int64_t inBand =
            m_bTopDown ? m_nCount - 1 - (index - m_nFirst) : index - m_nFirst;
        return m_pBand + inBand * m_nWidth;
    }
    // Commits what is open and every band after it, blank.
    bool Finish() {
        if (m_pBand != nullptr && !Commit())
            return false;
        while (m_nNext < m_nHeight) {
            if (!Open(m_nNext) || !Commit())
                return false;
        }
        return true;
    }
    Outcome Failure() const { return m_bTransparent ? Outcome::Declined : Outcome::Stopped; }

private:
    bool Open(std::int64_t first) {
        if (IsCancelled(m_Cancel))
            return false;
        m_nFirst = first;
        m_nCount = std::min<std::int64_t>(m_nBandRows, m_nHeight - first);
        auto* band = m_Sink.Acquire(static_cast<std::int32_t>(m_nCount));
        if (band == nullptr)
            return false;
        m_pBand = reinterpret_cast<std::uint32_t*>(band);
        std::fill_n(m_pBand, m_nCount * m_nWidth, m_nBlank);
        return true;
    }
    bool Commit() {
        const std::int64_t pixels = m_nCount * m_nWidth;
        if (m_bOpaqueOnly && std::any_of(m_pBand, m_pBand + pixels,
                                         [](std::uint32_t p) { return p < 0xFF000000u; })) {
            m_bTransparent = true;
            return false;
        }
        m_pBand = nullptr;
        m_nNext = m_nFirst + m_nCount;
        const std::int64_t bottom = m_bTopDown ? m_nHeight - m_nNext : m_nFirst;
        return m_Sink.Commit(static_cast<std::int32_t>(bottom),
                             static_cast<std::int32_t>(m_nCount));
    }

    IBandSink& m_Sink;
    const std::int64_t m_nWidth;
    const std::int64_t m_nHeight;
    const bool m_bTopDown;
    const std::uint32_t m_nBlank;
    const std::atomic_bool* m_Cancel;
    const bool m_bOpaqueOnly;
    const std::int64_t m_nBandRows;
    std::uint32_t* m_pBand = nullptr;
    std::int64_t m_nFirst = 0;
    std::int64_t m_nCount = 0;
    std::int64_t m_nNext = 0;
    bool m_bTransparent = false;
};

// The colours of every palette index, so that a pixel costs one look-up.
std::array<std::uint32_t, 256> ColourTable(const BmpHeaders& headers) {
    std::array<std::uint32_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = headers.Colour(i);
    return table;
}

void ConvertRow(const BmpHeaders& headers, const std::array<std::uint32_t, 256>& colours,
                const std::uint8_t* row, std::uint32_t* target) {
    const std::int64_t width = headers.width;
    const bool plain = headers.compression == BmpHeaders::kRgb;
    switch (headers.bits) {
        case 1:
            for (std::int64_t x = 0; x < width; ++x)
                target[x] = colours[(row[x >> 3] >> (7 - (x & 7))) & 1];
            return;
        case 4:
            for (std::int64_t x = 0; x < width; ++x)
                target[x] = colours[(row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 15];
            return;
        case 8:
            for (std::int64_t x = 0; x < width; ++x)
                target[x] = colours[row[x]];
            return;
        case 16:
            for (std::int64_t x = 0; x < width; ++x)
                target[x] =
                    headers.Direct(std::uint32_t{row[2 * x]} | std::uint32_t{row[2 * x + 1]} << 8);
            return;
        case 24:
            for (std::int64_t x = 0; x < width; ++x, row += 3)
                target[x] =
                    0xFF000000u | std::uint32_t{row[2]} << 16 | std::uint32_t{row[1]} << 8 | row[0];
            return;
        default:  // 32
            for (std::int64_t x = 0; x < width; ++x, row += 4) {
                const std::uint32_t value = std::uint32_t{row[0]} | std::uint32_t{row[1]} << 8 |
                                            std::uint32_t{row[2]} << 16 |
                                            std::uint32_t{row[3]} << 24;
                // The fourth byte of a plain file is alpha only where the header says so.
                target[x] = !plain             ? headers.Direct(value)
                            : headers.hasAlpha ? value
                                               : 0xFF000000u | value;
            }
            return;
    }
}

// Uncompressed rows; where the data ends, the rest of its row and the rows after it stay blank.
Outcome DecodePlain(QIODevice& device, const BmpHeaders& headers, BandWriter& writer) {
    const std::int64_t stride = headers.Stride();
    const std::array<std::uint32_t, 256> colours = ColourTable(headers);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
    for (std::int64_t i = 0; i < headers.height; ++i) {
        const qint64 got = device.read(reinterpret_cast<char*>(row.data()), stride);
        if (got <= 0)
            break;
        std::uint32_t* target = writer.Row(i);
        if (target == nullptr)
            return writer.Failure();
        if (got < stride) {
            // Only the pixels whose bytes all arrived.
            std::memset(row.data() + got, 0, static_cast<std::size_t>(stride - got));
            const std::int64_t whole = got * 8 / headers.bits;
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(headers.width));
            ConvertRow(headers, colours, row.data(), pixels.data());
            std::copy_n(pixels.begin(), std::min(whole, headers.width), target);
            break;
        }
        ConvertRow(headers, colours, row.data(), target);
    }
    return writer.Finish() ? Outcome::Done : writer.Failure();
}

// Run-length codes, row by row. What they skip, and what follows where they end or the data runs
// out, stays blank. Each code stays in its row: a run past the row's end is cut there (a stored
// run's bytes still all read), a move past the right edge stops at the last pixel and one past
// the top at the top row.
Outcome DecodeRuns(QIODevice& device, const BmpHeaders& headers, BandWriter& writer) {
    const bool fourBit = headers.compression == BmpHeaders::kRle4;
    const std::int64_t width = headers.width;
    const std::array<std::uint32_t, 256> colours = ColourTable(headers);
    CByteSource source(device);
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::uint32_t* row = writer.Row(0);
    if (row == nullptr)
        return writer.Failure();
    // `count` pixels from x on, the i-th of them palette index `indexAt(i)`.
    const auto draw = [&](int count, const auto& indexAt) {
        const std::int64_t shown = std::min<std::int64_t>(count, width - x);
        for (std::int64_t i = 0; i < shown; ++i)
            row[x + i] = colours[indexAt(static_cast<int>(i))];
        x = std::min<std::int64_t>(x + count, width);
    };
    std::array<std::uint8_t, 256> stored{};
    for (;;) {
        const int count = source.Next();
        const int code = source.Next();
        if (count < 0 || code < 0)
            break;
        if (count > 0) {
            draw(count,
                 [&](int i) { return fourBit ? ((i & 1) != 0 ? code & 15 : code >> 4) : code; });
            continue;
        }
        if (code == 1)
            break;
        if (code == 0 || code == 2) {
            std::int64_t down = 1;
            if (code == 2) {
                const int right = source.Next();
                const int up = source.Next();
                if (right < 0 || up < 0)
                    break;
                x = std::min<std::int64_t>(x + right, width - 1);
                down = std::min<std::int64_t>(up, headers.height - 1 - y);
            } else {
                x = 0;
                if (y + 1 >= headers.height)
                    break;
            }
            if (down > 0) {
                y += down;
                row = writer.Row(y);
                if (row == nullptr)
                    return writer.Failure();
            }
            continue;
        }
        // `code` pixels as they are, padded to a 16-bit boundary; a code the data does not
        // hold whole is not drawn.
        const int bytes = fourBit ? (code + 1) / 2 : code;
        int got = 0;
        while (got < bytes) {
            const int value = source.Next();
            if (value < 0)
                break;
            stored[static_cast<std::size_t>(got++)] = static_cast<std::uint8_t>(value);
        }
        if (got < bytes || ((bytes & 1) != 0 && source.Next() < 0))
            break;
        draw(code, [&](int i) {
            const int value = stored[static_cast<std::size_t>(fourBit ? i / 2 : i)];
            return fourBit ? ((i & 1) != 0 ? value & 15 : value >> 4) : value;
        });
    }
    return writer.Finish() ? Outcome::Done : writer.Failure();
}

Outcome Decode(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
               const std::atomic_bool* cancel, bool opaqueOnly) {
    BmpHeaders headers;
    if (BmpHeaders::Read(device, headers) != BmpHeaders::Verdict::Read ||
        headers.width > limits.maxSide || headers.height > limits.maxSide ||
        headers.width * headers.height > limits.pixelLimit || !device.seek(headers.pixelStart))
        return Outcome::Declined;
    if (!sink.Start(static_cast<std::int32_t>(headers.width),
                    static_cast<std::int32_t>(headers.height)))
        return Outcome::Stopped;
    const std::uint32_t blank = headers.Paletted() ? headers.Colour(0) : headers.Direct(0);
    BandWriter writer(sink, headers, blank, cancel, opaqueOnly);
    const Outcome outcome = headers.RunLength() ? DecodeRuns(device, headers, writer)
                                                : DecodePlain(device, headers, writer);
    if (outcome == Outcome::Declined)
        sink.Discard();
    return outcome;
}

}  // namespace

namespace BandDecoders {

Outcome DecodeBmp(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                  const std::atomic_bool* cancel) {
    return Decode(device, limits, sink, cancel, true);
}

Outcome DecodeBmpWithAlpha(QIODevice& device, const ImageLoadLimits& limits, IBandSink& sink,
                           const std::atomic_bool* cancel) {
    return Decode(device, limits, sink, cancel, false);
}

}  // namespace BandDecoders
