#pragma once

#include <vector>

// How a picture larger than the driver's largest texture is cut into textures (tiles). Along
// each axis the picture is cut into cores of equal length; a tile holds its core and kOverlap
// texels more on each side where the picture goes on. A view pixel is drawn from the tile whose
// core holds its base texel (floor of u = s W - 0.5), so every tap of the widest kernel lies in
// that one tile and a view across a join is the same as one drawn from a single texture.
// Plain arithmetic, no GL.
class TileLayout {
public:
    // The widest reach of any method is a family kernel's support of 16
    // (KernelFamily::kMaxSupport): taps base - 15 to base + 16. Two texels more cover the nearest
    // filter's own choice of texel and the rounding between the CPU's and the rasteriser's sample
    // positions.
    static constexpr int kOverlap = 18;

    // [begin, end) along one axis: the texels a tile holds, and its core among them.
    struct Span {
        int begin = 0;
        int end = 0;
        int Length() const { return end - begin; }
    };

    TileLayout() = default;
    // A picture of width x height texels in tiles of at most tileSide texels a side. A picture
    // that fits one tile is one tile of itself. tileSide must exceed 2 x kOverlap.
    TileLayout(int width, int height, int tileSide);

    bool IsSingle() const { return m_Columns.size() <= 1 && m_Rows.size() <= 1; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The tiles along x (columns) and along y (rows, from the bottom).
    const std::vector<Span>& Columns() const { return m_Columns; }
    const std::vector<Span>& Rows() const { return m_Rows; }
    const std::vector<Span>& ColumnCores() const { return m_ColumnCores; }
    const std::vector<Span>& RowCores() const { return m_RowCores; }
    int TileCount() const { return static_cast<int>(m_Columns.size() * m_Rows.size()); }
    // Texels of all tiles together, overlaps counted as often as they are held.
    long long TexelCount() const;

    // The tile (along one axis) whose core holds texel `texel`, clamped into the picture.
    static int PieceOf(const std::vector<Span>& cores, int texel);
    // For the `pixels` samples of a view axis that run from `low` to `high` (the quad's texture
    // coordinates at its edges) across a picture `size` texels long: the view pixels each core
    // draws, one span per core, together every pixel once and in order.
    static std::vector<Span> ViewSpans(const std::vector<Span>& cores, float low, float high,
                                       int pixels, int size);

private:
    static void Cut(int size, int tileSide, std::vector<Span>& tiles, std::vector<Span>& cores);

    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<Span> m_Columns;
    std::vector<Span> m_Rows;
    std::vector<Span> m_ColumnCores;
    std::vector<Span> m_RowCores;
};
