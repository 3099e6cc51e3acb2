#pragma once

#include <cstdint>
#include <vector>

struct SeparableAxisTable;

// The widened kernel's two passes run on the CPU, as a resize library runs them: every picture row
// the view needs is filtered along the row once, into the view's columns, and each view row then
// weighs the filtered rows it reaches. The weights are the GPU passes' own tables
// (SeparableAxisTable), texels beyond the picture repeat its edge and the sums are in single
// precision, as on the GPU. A software rasteriser pays a gather for every texel a fragment fetches;
// here each texel is converted once and the taps are contiguous, which is several times faster. No
// GL.
class CSeparableResampler {
public:
    // A width x height picture of 4 channels a texel, R G B A, the bottom row first and rows
    // packed; 8 bits a channel (`rgba8`) or 16 (`rgba16`).
    struct Picture {
        const std::uint8_t* rgba8 = nullptr;
        const std::uint16_t* rgba16 = nullptr;
        int width = 0;
        int height = 0;
        // R, G and B are decoded from sRGB (IEC 61966-2-1) before they are weighed; alpha is
        // weighed as it is. The view then holds linear values.
        bool linearLight = false;
    };

    // The view of columns.pixels x rows.pixels pixels as RGBA floats, 1 for the picture's full
    // scale and unclamped, the bottom row first. `threads` workers (at least one) share the rows.
    // Empty when the picture or the tables are empty. The result stays valid until the next Run.
    const std::vector<float>& Run(const Picture& picture, const SeparableAxisTable& columns,
                                  const SeparableAxisTable& rows, int threads);

    // Whether the AVX2 code may run where the processor has it (the default); off, the plain
    // code runs, which gives the same sums in another order.
    void UseVectorUnits(bool use) { m_bVectorUnits = use; }

    // The CPUs this process may run on.
    static int AvailableThreads();

private:
    // Each worker's filtered rows, kept from one view to the next so that a redraw does not fault
    // its pages in anew.
    std::vector<std::vector<float>> m_Scratch;
    std::vector<float> m_View;
    bool m_bVectorUnits = true;
    // sRGB decoded, times 255 or 65535, for each 8- or 16-bit value; made when first needed.
    std::vector<float> m_Decode8;
    std::vector<float> m_Decode16;
};
