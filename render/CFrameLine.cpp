/*
 * Keeps two one-pixel-thick strips filled with blue in renderbuffers and copies them onto the four
 * edges of the current viewport. Create builds the strips and hands the caller's GL bindings and
 * clear state back. Draw goes through the one shared current pointer, which has to be set after a
 * successful Create, and falls back to an immediate-mode loop when no strips are current or the
 * copy refuses the viewport. Delete ends both the GL objects and the current pointer, so it has to
 * run while the context that made them is current.
 */
#include "CFrameLine.h"

// Borrowed, not owned: Delete clears it when it points to the object being emptied, so Draw never
// follows a pointer to a destroyed line.
CFrameLine* CFrameLine::s_pCurrent = nullptr;

namespace {
constexpr GLint kLeastSide = 3;
}  // namespace

CFrameLine::~CFrameLine() {
    Delete();
}

bool CFrameLine::Create(const ProcLookup& lookup, int width, int height, GLenum colourFormat) {
    // Must come before Load, so that old strips are released through the entry points they were
    // made with. It also drops this object as the current one, so a repeated Create needs
    // MakeCurrent again.
    Delete();
    const bool loaded = m_Gl.Load(lookup);
    if (!loaded || width <= 0 || height <= 0) {
        return false;
    }
    GLint previousDraw = 0;
    GLint previousRead = 0;
    GLint previousRenderbuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    // The strips are filled once by a clear of the whole strip, which a driver does without a
    // program; nothing the caller set may reach it.
    GLfloat clearColour[4] = {};
    GLboolean colourMask[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    // A clear obeys the scissor box and the colour mask, so either one left as the caller had it
    // could leave part of a strip unfilled.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    // For an 800 x 600 frame this makes a row of 800 x 1 and a column of 1 x 600.
    const int sizes[2][2] = {{width, 1}, {1, height}};
    m_Gl.genFramebuffers(2, m_hFramebuffers);
    m_Gl.genRenderbuffers(2, m_hStrips);
    bool complete = true;
    for (int i = 0; i < 2; ++i) {
        m_Gl.bindRenderbuffer(GL_RENDERBUFFER, m_hStrips[i]);
        m_Gl.renderbufferStorage(GL_RENDERBUFFER, colourFormat, sizes[i][0], sizes[i][1]);
        m_Gl.bindFramebuffer(GL_FRAMEBUFFER, m_hFramebuffers[i]);
        m_Gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                     m_hStrips[i]);
        // Once one strip is incomplete the result stays false, and the later one is neither
        // checked nor cleared.
        complete =
            complete && m_Gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete) {
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    if (scissored) {
        glEnable(GL_SCISSOR_TEST);
    }
    m_Gl.bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    // Binding GL_FRAMEBUFFER in the loop replaced both the draw and the read binding, which may
    // have differed, so each goes back separately.
    m_Gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    m_Gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    // Delete comes after the bindings are restored and leaves IsValid false, so a half-built pair
    // is never used.
    if (!complete) {
        Delete();
        return false;
    }
    m_nRowLength = width;
    m_nColumnLength = height;
    return true;
}

void CFrameLine::Delete() {
    if (s_pCurrent == this) {
        s_pCurrent = nullptr;
    }
    // Both pairs of names are generated together, so the first frame buffer stands for all four.
    // Zeroing them makes a second call harmless.
    if (m_hFramebuffers[0] != 0) {
        m_Gl.deleteFramebuffers(2, m_hFramebuffers);
        m_Gl.deleteRenderbuffers(2, m_hStrips);
    }
    m_hFramebuffers[0] = m_hFramebuffers[1] = 0;
    m_hStrips[0] = m_hStrips[1] = 0;
    m_nRowLength = 0;
    m_nColumnLength = 0;
}

// Only the read binding changes; the copies land in whatever draw frame buffer the caller has
// bound. A viewport of 400 x 300 at (400, 0) gets rows 0 and 299 and columns 400 and 799, with the
// corners written twice in the same blue.
bool CFrameLine::CopyRing(const GLint viewport[4]) const {
    const GLint x = viewport[0];
    const GLint y = viewport[1];
    const GLint width = viewport[2];
    const GLint height = viewport[3];
    // The loop of a view less than three pixels across or high reaches past it; such a view
    // keeps the loop's pixels.
    if (width < kLeastSide || height < kLeastSide || width > m_nRowLength ||
        height > m_nColumnLength) {
        return false;
    }
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    // The lower and upper rows from the row strip, the left and right columns from the column
    // strip; a copy of the same size is a plain copy of the strip's pixels.
    m_Gl.bindFramebuffer(GL_READ_FRAMEBUFFER, m_hFramebuffers[0]);
    for (const GLint row : {y, y + height - 1}) {
        m_Gl.blitFramebuffer(0, 0, width, 1, x, row, x + width, row + 1, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
    }
    m_Gl.bindFramebuffer(GL_READ_FRAMEBUFFER, m_hFramebuffers[1]);
    for (const GLint column : {x, x + width - 1}) {
        m_Gl.blitFramebuffer(0, 0, 1, height, column, y, column + 1, y + height,
                             GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    m_Gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    return true;
}

// The copy leaves the current colour alone while the loop sets it to blue, so callers cannot rely
// on the colour afterwards.
void CFrameLine::Draw() {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (s_pCurrent == nullptr || !s_pCurrent->CopyRing(viewport)) {
        DrawLoop();
    }
}

void CFrameLine::DrawLoop() {
    // In a viewport 600 pixels high, 1/600 in device coordinates is half a pixel, so l lies at
    // height 0.5, the centre of the lowest row. The vertices pass through the current matrices,
    // which therefore have to be identity.
    const float c = 1.0f / 600.0f;
    const float l = c - 1.0f;
    glColor3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2d(l, l);
    glVertex3f(1.0f, l, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(l, -1.0f, 0.0f);
    glEnd();
}
