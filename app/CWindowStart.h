#pragma once

#include <functional>

#include "CImageIO.h"

class CCompareControl;
class CFrameLoop;
class CGLFont;
class CGLSetup;
class CInterpolationCurve;
class CKernelControl;
class CPictureLoader;
class CProbeReadout;
class CRenderArea;
class CStatusProbe;
class CViewLayout;
class CViewOptions;
class QButtonGroup;
class QWidget;
class ZoomNavigator;

// The window's start: what runs once the render area's context first exists (the window is built
// but not shown yet), and the picture given on the command line. That picture starts decoding as
// soon as it is named, beside the window's own start; the built-in chart is then only named, and
// made only should the picture not load, so no frame is drawn before the picture's.
class CWindowStart {
public:
    struct Parts {
        CGLSetup& setup;
        CRenderArea* area;
        CPictureLoader& picture;
        ZoomNavigator& navigator;
        QButtonGroup* methods;
        CStatusProbe& probe;
        CProbeReadout& readout;
        CInterpolationCurve& curve;
        CViewLayout& layout;
        CFrameLoop& frames;
        CGLFont& font;
        CKernelControl* kernels;
        CCompareControl* compare;
        CViewOptions& options;
    };
    struct Hooks {
        std::function<void()> showName;
        // The window is ready for a method's choice and for pictures.
        std::function<void()> initialised;
        // The method the settings restore, chosen as a click would.
        std::function<void(unsigned buttonId)> chooseMethod;
        std::function<unsigned(bool shadersUsable)> methodToRestore;
        std::function<void(const NativePath& file)> load;
    };

    CWindowStart(QWidget* window, const Parts& parts, Hooks hooks);

    // `prefetch`: the picture may start decoding now (it will be loaded as it is, whole).
    void SetStartPicture(const NativePath& file, bool prefetch);
    const NativePath& StartPicture() const { return m_StartPicture; }
    // With the render area's context current, once.
    void Run();
    // Told of every frame drawn: the work that no first frame needs follows the first.
    void FrameDrawn();

private:
    QWidget* m_pWindow;
    Parts m_Parts;
    Hooks m_Hooks;
    NativePath m_StartPicture;
    bool m_bPrefetched = false;
    bool m_bFrameDrawn = false;
};
