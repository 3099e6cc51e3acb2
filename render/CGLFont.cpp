#include "CGLFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Arial where the system has it; Liberation Sans has the same metrics; DejaVu Sans is the last
// resort of every Debian desktop.
QString PickFace() {
    const QStringList families = QFontDatabase::families();
    for (const char* face : {"Arial", "Liberation Sans", "DejaVu Sans"}) {
        if (families.contains(QString::fromLatin1(face), Qt::CaseInsensitive)) {
            return QString::fromLatin1(face);
        }
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Black at this opacity turns white into grey 89 and yellow into olive, on which the white
// glyphs stand out, while the picture still shows through.
constexpr GLfloat kBackingAlpha = 0.65f;
// Pixels of backing left and right of the advances (the glyph bitmaps have 2 of padding), and
// above and below the cell.
constexpr int kBackingMarginX = 3;
constexpr int kBackingMarginY = 1;

}  // namespace

CGLFont::~CGLFont() {
    DeleteFontLists();
}

bool CGLFont::CreateFontLists() {
    const QString face = PickFace();
    m_FaceName = face.toStdString();
    QFont font(face);
    // A character cell of 15 pixels (ascent plus descent), bold, at the scale asked for.
    font.setPixelSize(static_cast<int>(std::lround(13 * m_dScale)));
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QFontMetrics metrics(font);
    const int ascent = metrics.ascent();
    const int descent = metrics.descent();
    const int cellHeight = ascent + descent;
    const int pad = 2;
    m_nAscent = ascent;
    m_nDescent = descent;
    m_nAdvances.fill(0);

    if (glIsList(kListBase) || glIsList(kListBase + kListCount - 1)) {
        glDeleteLists(kListBase, kListCount);
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    std::vector<GLubyte> bits;
    for (int code = 0; code < kListCount; ++code) {
        const QChar character(static_cast<char16_t>(code));
        const bool printable = character.isPrint() && !character.isSpace();
        const int advance = code < 32 ? 0 : metrics.horizontalAdvance(character);
        const int width = std::max(1, advance + 2 * pad);
        m_nAdvances[static_cast<size_t>(code)] = advance;

        QImage glyph(width, cellHeight, QImage::Format_Grayscale8);
        glyph.fill(0);
        if (printable) {
            QPainter painter(&glyph);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(pad, ascent, QString(character));
        }
        // glBitmap takes one bit per pixel, bottom row first, rows padded to 4 bytes.
        const int rowBytes = ((width + 7) / 8 + 3) / 4 * 4;
        bits.assign(static_cast<size_t>(rowBytes) * cellHeight, 0);
        for (int row = 0; row < cellHeight; ++row) {
            const uchar* source = glyph.constScanLine(cellHeight - 1 - row);
            GLubyte* target = bits.data() + static_cast<size_t>(row) * rowBytes;
            for (int x = 0; x < width; ++x) {
                if (source[x] >= 128) {
                    target[x / 8] |= static_cast<GLubyte>(0x80 >> (x % 8));
                }
            }
        }
        glNewList(kListBase + code, GL_COMPILE);
        glBitmap(width, cellHeight, static_cast<GLfloat>(pad), static_cast<GLfloat>(descent),
                 static_cast<GLfloat>(advance), 0.0f, bits.data());
        glEndList();
    }
    m_bCreated = true;
    return glGetError() == GL_NO_ERROR;
}

void CGLFont::EnsureLists() const {
    if (m_bDeferred && !m_bCreated) {
        // Building is what a first use costs; the lists are the font's state, not its value.
        auto* self = const_cast<CGLFont*>(this);
        self->m_bDeferred = false;
        self->CreateFontLists();
    }
}

void CGLFont::PrintText(const std::u16string& text) {
    PrintTextAt(kLabelX, kLabelY, text);
}

void CGLFont::PrintTextAt(double x, double y, const std::u16string& text) {
    EnsureLists();
    glRasterPos2d(x, y);
    glListBase(kListBase);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_SHORT, text.data());
}

void CGLFont::PrintBackedTextAt(double x, double y, const std::u16string& text) {
    EnsureLists();
    GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    // Bitmaps are textured like any fragment; the glyphs and their backing are plain colours.
    glDisable(GL_TEXTURE_2D);
    glRasterPos2d(x, y);
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    const int width = TextWidth(text);
    if (valid == GL_TRUE && width > 0) {
        GLfloat raster[4] = {};
        glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
        DrawBacking(raster[0], raster[1], width);
    }
    // The raster colour is latched by glRasterPos, so the text's colour goes first.
    glColor4fv(colour);
    PrintTextAt(x, y, text);
    glPopAttrib();
}

void CGLFont::DrawBacking(float rasterX, float rasterY, int textWidth) const {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The glyph bitmaps start at the raster position's pixel (their padding is offset by their
    // origin) and sit on the baseline row floor(rasterY).
    const int originX = static_cast<int>(std::floor(rasterX));
    const int baseline = static_cast<int>(std::floor(rasterY));
    // Window pixels, right and top exclusive, inside the viewport's border.
    const int left = std::max(originX - kBackingMarginX, viewport[0] + 1);
    const int right =
        std::min(originX + textWidth + kBackingMarginX, viewport[0] + viewport[2] - 1);
    const int bottom = std::max(baseline - m_nDescent - kBackingMarginY, viewport[1] + 1);
    const int top = std::min(baseline + m_nAscent + kBackingMarginY, viewport[1] + viewport[3] - 1);
    if (left >= right || bottom >= top) {
        return;
    }
    const auto ndcX = [&](int px) { return 2.0 * (px - viewport[0]) / viewport[2] - 1.0; };
    const auto ndcY = [&](int py) { return 2.0 * (py - viewport[1]) / viewport[3] - 1.0; };

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The frame's alpha stays opaque for whatever composes it.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(0.0f, 0.0f, 0.0f, kBackingAlpha);
    // Edges on pixel boundaries cover exactly the pixels between them.
    glBegin(GL_QUADS);
    glVertex2d(ndcX(left), ndcY(bottom));
    glVertex2d(ndcX(right), ndcY(bottom));
    glVertex2d(ndcX(right), ndcY(top));
    glVertex2d(ndcX(left), ndcY(top));
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Blending, colour mask and matrix mode come back with the caller's glPopAttrib.
}

int CGLFont::TextWidth(const std::u16string& text) const {
    EnsureLists();
    int width = 0;
    for (const char16_t code : text) {
        if (code < kListCount) {
            width += m_nAdvances[code];
        }
    }
    return width;
}

void CGLFont::DeleteFontLists() {
    m_bDeferred = false;
    if (m_bCreated) {
        glDeleteLists(kListBase, kListCount);
        m_bCreated = false;
    }
    m_nAdvances.fill(0);
}

void CGLText::Draw() {
    if (m_pFont != nullptr) {
        m_pFont->PrintBackedTextAt(CGLFont::kLabelX, CGLFont::kLabelY, m_Text);
    }
}
