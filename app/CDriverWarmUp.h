#pragma once

#include <thread>

// Starts the GL driver on a thread of its own while Qt builds the window. A software driver's
// library and its compiler take tens of milliseconds to load, relocate and initialise; the
// window's context would otherwise wait for them after the controls are built. The driver's
// library stays loaded while this display holds it, so the window's context finds it ready.
// Where it fails (no Mesa display without a surface), nothing changes: the context loads the
// driver itself as before.
class CDriverWarmUp {
public:
    CDriverWarmUp();
    ~CDriverWarmUp();
    CDriverWarmUp(const CDriverWarmUp&) = delete;
    CDriverWarmUp& operator=(const CDriverWarmUp&) = delete;

private:
    void* m_pDisplay = nullptr;  // an EGLDisplay, written by the thread only
    std::thread m_Thread;
};
