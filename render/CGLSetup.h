#pragma once

#include <memory>
#include <string>

#include "GLHeaders.h"

class CFrameBuffer;

// The window-system side of a rendering context: a widget's context in the window, an EGL
// surfaceless context without one.
class IGLSurface {
public:
    virtual ~IGLSurface() = default;
    // Creates the context (if needed) and makes it current.
    virtual bool MakeCurrent() = 0;
    virtual void DoneCurrent() = 0;
    virtual void* GetProcAddress(const char* name) = 0;
    // Shows the finished frame held in `frame` (the window blits it to the screen).
    virtual void Present(CFrameBuffer& frame) = 0;
    // Releases the context itself; nothing is current afterwards.
    virtual void Release() = 0;
};

// Binds one rendering context, keeps it current, presents finished frames and releases the
// context at the end. Frames are drawn into an off-screen frame buffer of the render area's size,
// which also keeps the last frame for read-back.
class CGLSetup {
public:
    static constexpr int kRenderWidth = 1008;
    static constexpr int kRenderHeight = 600;

    CGLSetup();
    ~CGLSetup();
    CGLSetup(const CGLSetup&) = delete;
    CGLSetup& operator=(const CGLSetup&) = delete;

    // Takes the surface, makes its context current and creates the frame buffer. True when
    // OpenGL reports no error afterwards. `width` and `height` give the frame's size.
    bool InitGL(std::unique_ptr<IGLSurface> surface, int width = kRenderWidth,
                int height = kRenderHeight);
    // Whole space-separated names only.
    bool IsExtensionSupported(const char* name) const;
    // Presents the frame; the next frame binds the frame buffer again (BindFrame).
    void Swap();
    // Deletes the frame buffer and releases the context; harmless when nothing is held.
    void DeleteGL();

    bool MakeCurrent();
    bool HasContext() const { return m_Surface != nullptr; }
    // A name counts as resolved only when the context supports it: OpenGL 2.0 for core names,
    // the ARB extension that defines it for ARB names. A stub for anything else is not trusted.
    void* ResolveEntryPoint(const char* name) const;
    // Raw lookup without the support check.
    void* GetProcAddress(const char* name) const;
    // "major.minor" of the current context's version string, 0 when none.
    double GLVersion() const;

    CFrameBuffer* Frame() { return m_Frame.get(); }
    // Makes the frame buffer hold `colourFormat` (GL_RGBA8, or GL_RGBA16 for 16-bit pictures),
    // at the same size; nothing happens when it does already. False when the new one could not
    // be made, which leaves an 8-bit one.
    bool SetFrameFormat(GLenum colourFormat);
    // Makes the frame buffer width x height pixels in its colour format, as the window's render
    // area grows or shrinks; nothing happens at the same size. The last frame is lost. False when
    // it could not be made, which leaves the frame as it was.
    bool ResizeFrame(int width, int height);
    // Binds the frame buffer for drawing and reading.
    void BindFrame();
    // A second frame buffer of the frame's size and colour format, to keep a frame that is shown
    // while another is drawn: made or remade to match on call, deleted with the frame; null where
    // it cannot be made.
    CFrameBuffer* SpareFrame();

private:
    std::unique_ptr<IGLSurface> m_Surface;
    std::unique_ptr<CFrameBuffer> m_Frame;
    std::unique_ptr<CFrameBuffer> m_Spare;
};

// True when the space-separated list holds `name` as a whole entry.
bool ExtensionListContains(const char* list, const char* name);
