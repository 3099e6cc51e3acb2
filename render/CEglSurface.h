#pragma once

#include "CGLSetup.h"

// A compatibility-profile context on Mesa's surfaceless EGL platform: no window, no X server.
// Frames go to CGLSetup's off-screen frame buffer; presenting does nothing.
class CEglSurface : public IGLSurface {
public:
    CEglSurface() = default;
    ~CEglSurface() override;

    bool MakeCurrent() override;
    void DoneCurrent() override;
    void* GetProcAddress(const char* name) override;
    void Present(CFrameBuffer&) override {}
    void Release() override;

    // Ends the process's use of the surfaceless display once no context is left, so that the
    // driver's worker threads are joined before the process exits rather than torn down under
    // the exit handlers (where a leak check racing them fails the run).
    static void ShutDown();

    // Why the last MakeCurrent failed, for messages.
    const char* LastError() const { return m_pLastError; }

private:
    bool Create();

    void* m_Display = nullptr;
    void* m_Context = nullptr;
    const char* m_pLastError = "";
};
