#pragma once

#include <string>

#include "GLHeaders.h"

// 512 bitmap glyph display lists, 1000 + c drawing character c of a bold sans-serif face 15 px
// high and advancing the raster position.
class CGLFont {
public:
    static constexpr GLuint kListBase = 1000;
    static constexpr GLsizei kListCount = 512;

    CGLFont() = default;
    ~CGLFont();
    CGLFont(const CGLFont&) = delete;
    CGLFont& operator=(const CGLFont&) = delete;

    // Needs a current context and a running QGuiApplication (the glyphs are rasterised by Qt).
    bool CreateFontLists();
    // Draws at the label position of the current viewport, in the current colour.
    void PrintText(const std::u16string& text);
    // Draws with the raster position at (x, y) in normalised device coordinates.
    void PrintTextAt(double x, double y, const std::u16string& text);
    void DeleteFontLists();

    bool HasLists() const { return m_bCreated; }
    // The face the glyphs were taken from.
    const std::string& FaceName() const { return m_FaceName; }

private:
    bool m_bCreated = false;
    std::string m_FaceName;
};

// One label: a text printed with a font that it does not own.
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
