/*
 * Initialises a surfaceless EGL display on its own thread and holds it until destruction, when the
 * display is terminated.
 */
#include "CDriverWarmUp.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

CDriverWarmUp::CDriverWarmUp() {
    m_Thread = std::thread([this] {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
                m_pDisplay = display;
            }
        }
        eglReleaseThread();
    });
}

CDriverWarmUp::~CDriverWarmUp() {
    // The join must come first: only after it is the thread's write to m_pDisplay complete and
    // visible here.
    m_Thread.join();
    if (m_pDisplay != nullptr) {
        eglTerminate(static_cast<EGLDisplay>(m_pDisplay));
    }
}
