/*
 * Resamples a picture held in memory with two one-dimensional filters, first along its rows, then
 * across them. Run repacks both axis tables, readies the decode table and the view, and cuts the
 * view rows into contiguous ranges, one per worker. RunRows converts a picture row to floats,
 * filters it into the worker's ring and adds it, weighted, to the view rows that reach it. The
 * workers share the picture and the tables for reading and write disjoint rows of one view, so
 * they take no lock, but shared buffers must have their final size before a thread starts.
 */
#include "CSeparableResampler.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "ResampleRows.h"
#include "SeparableAxisTable.h"
#include "SrgbCurve.h"

namespace {

using namespace kernels::resample;

// One worker: the view rows [begin, end), each picture row they reach filtered once into a ring
// of as many rows as a view row weighs.
void RunRows(const CSeparableResampler::Picture& picture, const Axis& columns, const Axis& rows,
             int begin, int end, float scale, bool vectors, const float* decode,
             std::vector<float>& scratch, float* view) {
    const bool avx2 = vectors && HasAvx2();
    // The converted line is widened on both sides so that the filter can read past the picture
    // without clamping each tap. A picture 100 texels wide whose taps run from -2 to 101 gets 2
    // texels of padding left and right, 104 in all.
    const int padLeft = std::max(0, -columns.lowest);
    const int padRight = std::max(0, columns.highest - (picture.width - 1));
    const int lineTexels = padLeft + picture.width + padRight;
    const std::size_t rowFloats = static_cast<std::size_t>(columns.pixels) * 4;
    const int ringRows = rows.taps;
    scratch.resize(static_cast<std::size_t>(lineTexels) * 4 + rowFloats * ringRows);
    float* line = scratch.data();
    float* ring = line + static_cast<std::size_t>(lineTexels) * 4;
    // No picture row has index -1, so each slot is filtered on its first use, whatever an earlier
    // view left in the scratch memory.
    std::vector<int> held(static_cast<std::size_t>(ringRows), -1);
    for (int r = begin; r < end; ++r) {
        float* out = view + static_cast<std::size_t>(r) * rowFloats;
        std::fill(out, out + rowFloats, 0.0f);
        const float* w = &rows.weights[static_cast<std::size_t>(r) * rows.taps];
        for (int t = 0; t < rows.taps; ++t) {
            if (w[t] == 0.0f) {
                continue;
            }
            const int j = std::clamp(rows.first[r] + t, 0, picture.height - 1);
            // The rows one view row reaches are consecutive, fewer than the ring holds.
            const int slot = j % ringRows;
            float* filtered = ring + rowFloats * slot;
            // A slot keeps its row until another with the same remainder needs it, so neighbouring
            // view rows reuse the filtered sums. With 4 taps, row 9 goes to slot 1 and replaces
            // row 5.
            if (held[slot] != j) {
                const std::size_t at = static_cast<std::size_t>(j) * picture.width * 4;
                if (decode != nullptr && picture.rgba8 != nullptr) {
                    ConvertRow8Decoding(picture.rgba8 + at, picture.width, padLeft, decode, line,
                                        lineTexels);
                } else if (decode != nullptr) {
                    ConvertRow16Decoding(picture.rgba16 + at, picture.width, padLeft, decode, line,
                                         lineTexels);
                } else if (picture.rgba8 != nullptr) {
                    ConvertRow8(picture.rgba8 + at, picture.width, padLeft, line, lineTexels, avx2);
                } else {
                    ConvertRow16(picture.rgba16 + at, picture.width, padLeft, line, lineTexels);
                }
                FilterRow(line, columns, padLeft, filtered, avx2);
                held[slot] = j;
            }
            // The row sums are still in units of 0 to 255 or 65535; folding the scale into the
            // weight brings them to 0 to 1 without a pass of its own.
            AddRow(w[t] * scale, filtered, static_cast<int>(rowFloats), out, avx2);
        }
    }
}

}  // namespace

const std::vector<float>& CSeparableResampler::Run(const Picture& picture,
                                                   const SeparableAxisTable& columns,
                                                   const SeparableAxisTable& rows, int threads) {
    std::vector<float>& view = m_View;
    if ((picture.rgba8 == nullptr && picture.rgba16 == nullptr) || picture.width <= 0 ||
        picture.height <= 0 || columns.pixels <= 0 || rows.pixels <= 0 || columns.groups <= 0 ||
        rows.groups <= 0) {
        view.clear();
        return view;
    }
    const Axis alongRows = Repack(columns);
    const Axis alongColumns = Repack(rows);
    const float scale = picture.rgba8 != nullptr ? 1.0f / 255.0f : 1.0f / 65535.0f;
    const float* decode = nullptr;
    if (picture.linearLight) {
        std::vector<float>& table = picture.rgba8 != nullptr ? m_Decode8 : m_Decode16;
        const int levels = picture.rgba8 != nullptr ? 256 : 65536;
        // Decoded values keep the range of the stored ones, so the same scale serves both cases:
        // 255 decodes to 1 and is stored as 255. The table must be filled here, before the workers
        // read it.
        if (table.empty()) {
            table.resize(static_cast<std::size_t>(levels));
            for (int v = 0; v < levels; ++v) {
                table[v] = static_cast<float>(kernels::SrgbToLinear(v / double(levels - 1)) *
                                              (levels - 1));
            }
        }
        decode = table.data();
    }
    // Every float is written: each view row is cleared before its taps are added.
    view.resize(static_cast<std::size_t>(columns.pixels) * rows.pixels * 4);
    const int workers = std::clamp(threads, 1, rows.pixels);
    // Grown before any thread starts, since growing moves the inner vectors. A worker later
    // resizes only its own entry.
    if (static_cast<int>(m_Scratch.size()) < workers) {
        m_Scratch.resize(static_cast<std::size_t>(workers));
    }
    // The work is the picture rows filtered, not the view rows: the view rows past the picture's
    // edges all reach its edge row. Each worker takes view rows reaching an equal share of them.
    std::vector<int> begin(static_cast<std::size_t>(workers) + 1, rows.pixels);
    const auto reached = [&](int r) {
        return std::clamp(alongColumns.first[r], 0, picture.height - 1);
    };
    const int lowest = reached(0);
    const int span = reached(rows.pixels - 1) - lowest + 1;
    begin[0] = 0;
    for (int k = 1, r = 0; k < workers; ++k) {
        // With rows 0 to 99 reached and 4 workers the boundaries are 25, 50 and 75. The product is
        // taken in 64 bits. When fewer rows are reached than there are workers some ranges come
        // out empty, and RunRows then adds nothing.
        const int boundary =
            lowest + static_cast<int>(static_cast<std::int64_t>(span) * k / workers);
        while (r < rows.pixels && reached(r) < boundary) {
            ++r;
        }
        begin[k] = r;
    }
    std::vector<std::thread> pool;
    for (int k = 1; k < workers; ++k) {
        pool.emplace_back([&, k] {
            RunRows(picture, alongRows, alongColumns, begin[k], begin[k + 1], scale, m_bVectorUnits,
                    decode, m_Scratch[k], view.data());
        });
    }
    // The calling thread takes the first range itself, so one thread fewer than the workers is
    // started. The others refer to locals of this call and must be joined before it returns.
    RunRows(picture, alongRows, alongColumns, begin[0], begin[1], scale, m_bVectorUnits, decode,
            m_Scratch[0], view.data());
    for (std::thread& worker : pool) {
        worker.join();
    }
    return view;
}

int CSeparableResampler::AvailableThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the CPUs the process was confined to, which can be fewer than
    // the machine has. The fallback may report 0 for unknown, hence the floor of 1.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
