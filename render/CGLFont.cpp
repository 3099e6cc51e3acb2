#include "CGLFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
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

}  // namespace

CGLFont::~CGLFont() {
    DeleteFontLists();
}

bool CGLFont::CreateFontLists() {
    const QString face = PickFace();
    m_FaceName = face.toStdString();
    QFont font(face);
    // A character cell of 15 pixels (ascent plus descent), bold.
    font.setPixelSize(13);
    font.setBold(true);
    font.setStyleStrategy(QFont::PreferAntialias);
    const QFontMetrics metrics(font);
    const int ascent = metrics.ascent();
    const int descent = metrics.descent();
    const int cellHeight = ascent + descent;
    const int pad = 2;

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

void CGLFont::PrintText(const std::u16string& text) {
    PrintTextAt(-0.5, -59.0 / 60.0, text);
}

void CGLFont::PrintTextAt(double x, double y, const std::u16string& text) {
    glRasterPos2d(x, y);
    glListBase(kListBase);
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_SHORT, text.data());
}

void CGLFont::DeleteFontLists() {
    if (m_bCreated) {
        glDeleteLists(kListBase, kListCount);
        m_bCreated = false;
    }
}

void CGLText::Draw() {
    if (m_pFont != nullptr) {
        m_pFont->PrintText(m_Text);
    }
}
