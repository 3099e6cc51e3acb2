#pragma once

#include <functional>

#include "FramebufferCalls.h"
#include "GLHeaders.h"

// The views' blue frame line: the outermost ring of pixels of the current viewport. Drawn as a
// line loop it costs a software driver a compile of its own (a draw state that nothing else in
// a frame uses); copied from strips already blue it is plain memory copies. A frame buffer owns
// one, sized to it, and makes it the one views draw with while it is bound.
class CFrameLine {
public:
    using ProcLookup = std::function<void*(const char*)>;

    CFrameLine() = default;
    ~CFrameLine();
    CFrameLine(const CFrameLine&) = delete;
    CFrameLine& operator=(const CFrameLine&) = delete;

    // Blue strips as long as a width x height frame's sides; false (and nothing made) where the
    // context lacks frame buffer objects.
    bool Create(const ProcLookup& lookup, int width, int height, GLenum colourFormat);
    void Delete();
    // The strips that Draw copies from; null: none, and the line is drawn.
    void MakeCurrent() { s_pCurrent = IsValid() ? this : nullptr; }
    bool IsValid() const { return m_hFramebuffers[0] != 0; }

    // The ring of the current viewport in the frame line's blue, into the bound draw frame buffer,
    // under the scissor as any draw is.
    static void Draw();
    // The same pixels through the line loop in normalised device coordinates, for contexts with
    // no strips (and the proof that the strips are the same pixels).
    static void DrawLoop();

private:
    // Copies the ring from the strips; false where they are too short for the viewport.
    bool CopyRing(const GLint viewport[4]) const;

    static CFrameLine* s_pCurrent;

    FramebufferCalls m_Gl;
    // A row as long as the frame is wide, and a column as tall as it is high.
    GLuint m_hFramebuffers[2] = {};
    GLuint m_hStrips[2] = {};
    int m_nRowLength = 0;
    int m_nColumnLength = 0;
};
