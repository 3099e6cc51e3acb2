/*
 * Makes an OpenGL context without a window and manages its lifetime. MakeCurrent creates it on
 * first use, Release unbinds and destroys it, and a later MakeCurrent builds a new one. The EGL
 * display outlives the single object: Release only forgets the handle, while the static ShutDown
 * terminates the display itself.
 */
#include "CEglSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

CEglSurface::~CEglSurface() {
    Release();
}

bool CEglSurface::Create() {
    // The function belongs to an EGL extension, so it is looked up at run time rather than linked.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        m_pLastError = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        m_pLastError = "no surfaceless EGL display (Mesa's libegl-mesa0 and libgl1-mesa-dri)";
        return false;
    }
    // Stored before the remaining steps, so that after a failure further down Release still has a
    // display to work on. m_Context stays null then, and the next MakeCurrent tries again.
    m_Display = display;
    // eglCreateContext makes a context for the API bound on this thread, which is OpenGL ES unless
    // changed.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        m_pLastError = "EGL cannot bind desktop OpenGL";
        return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configCount) || configCount < 1) {
        config = nullptr;  // surfaceless contexts may do without a config
    }
    // Immediate mode, display lists and ARB shader objects need the compatibility profile.
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        2,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        1,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        m_pLastError = "EGL could not create a compatibility-profile context";
        return false;
    }
    m_Context = context;
    return true;
}

bool CEglSurface::MakeCurrent() {
    if (m_Context == nullptr && !Create()) {
        return false;
    }
    // Neither a draw nor a read surface is given, so drawing needs a frame buffer object bound.
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_Display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(m_Context))) {
        m_pLastError = "eglMakeCurrent failed";
        return false;
    }
    return true;
}

void CEglSurface::DoneCurrent() {
    if (m_Display != nullptr) {
        eglMakeCurrent(static_cast<EGLDisplay>(m_Display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                       EGL_NO_CONTEXT);
    }
}

void CEglSurface::ShutDown() {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return;
    }
    // The same handle the contexts were made on: EGL hands out one display per platform.
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display != EGL_NO_DISPLAY) {
        eglTerminate(display);
    }
    // Drops the state EGL keeps for the calling thread, which eglTerminate leaves in place.
    eglReleaseThread();
}

void* CEglSurface::GetProcAddress(const char* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void CEglSurface::Release() {
    // A null display means there is nothing to release, so the destructor may follow an explicit
    // Release.
    if (m_Display == nullptr) {
        return;
    }
    EGLDisplay display = static_cast<EGLDisplay>(m_Display);
    // eglDestroyContext only marks a context that is still current for destruction, so it is
    // unbound first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_Context != nullptr) {
        eglDestroyContext(display, static_cast<EGLContext>(m_Context));
        m_Context = nullptr;
    }
    // The display is left initialised: Mesa shares it per process and other contexts may use it.
    m_Display = nullptr;
}
