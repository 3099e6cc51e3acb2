#pragma once

#include <array>
#include <string>

#include "GLHeaders.h"

// 512 bitmap glyph display lists, 1000 + c drawing character c of a bold sans-serif face 15 px
// high and advancing the raster position.
class CGLFont {
public:
    static constexpr GLuint kListBase = 1000;
    static constexpr GLsizei kListCount = 512;
    // Where a tile's label starts, in normalised device coordinates of the tile's viewport.
    static constexpr double kLabelX = -0.5;
    static constexpr double kLabelY = -59.0 / 60.0;

    CGLFont() = default;
    ~CGLFont();
    CGLFont(const CGLFont&) = delete;
    CGLFont& operator=(const CGLFont&) = delete;

    // Needs a current context and a running QGuiApplication (the glyphs are rasterised by Qt).
    bool CreateFontLists();
    // The glyphs' size as a multiple of 15 px, for views drawn at a high-density screen's device
    // pixels; 1 unless set. Takes effect when the lists are next built.
    void SetScale(double scale) { m_dScale = scale; }
    double Scale() const { return m_dScale; }
    // Builds the lists the first time a text is drawn or measured, with the context current and
    // the application running then: a frame without text costs no glyphs.
    void CreateOnFirstUse() { m_bDeferred = true; }
    // Draws at the label position of the current viewport, in the current colour.
    void PrintText(const std::u16string& text);
    // Draws with the raster position at (x, y) in normalised device coordinates.
    void PrintTextAt(double x, double y, const std::u16string& text);
    // As PrintTextAt, on a dark translucent backing behind the text's cell and a small margin,
    // kept inside the one-pixel border of the current viewport, so that the text reads on any
    // picture. The glyphs land exactly where PrintTextAt puts them, untextured. Leaves colour,
    // enables, blending, colour mask, matrices and raster position as it found them; expects no
    // program in use.
    void PrintBackedTextAt(double x, double y, const std::u16string& text);
    void DeleteFontLists();

    bool HasLists() const {
        EnsureLists();
        return m_bCreated;
    }
    // How far `text` moves the raster position, in pixels: the sum of its glyphs' advances, with
    // 0 for characters that have no list. 0 while there are no lists.
    int TextWidth(const std::u16string& text) const;
    // The glyph cell above and below the baseline, in pixels.
    int Ascent() const {
        EnsureLists();
        return m_nAscent;
    }
    int Descent() const {
        EnsureLists();
        return m_nDescent;
    }
    // The face the glyphs were taken from.
    const std::string& FaceName() const { return m_FaceName; }

private:
    void EnsureLists() const;
    // The backing of a text at raster position (rasterX, rasterY) in window coordinates.
    void DrawBacking(float rasterX, float rasterY, int textWidth) const;

    bool m_bCreated = false;
    bool m_bDeferred = false;
    double m_dScale = 1.0;
    std::string m_FaceName;
    // Kept from building the lists, since GL cannot tell a text's width.
    std::array<int, kListCount> m_nAdvances{};
    int m_nAscent = 0;
    int m_nDescent = 0;
};

// One label: a text printed with a font that it does not own, at the label position of the
// current viewport, on a dark backing.
class CGLText {
public:
    explicit CGLText(CGLFont* font) : m_pFont(font) {}

    void SetText(const std::u16string& text) { m_Text = text; }
    const std::u16string& Text() const { return m_Text; }
    void Draw();

private:
    CGLFont* m_pFont;
    std::u16string m_Text;
};
