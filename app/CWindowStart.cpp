/*
 * Starts the window on objects it only refers to, in a fixed order: GL setup, the built-in picture
 * or just its name, the navigator, the shader check, the view, and last the remembered method and
 * the given picture. SetStartPicture has to come before Run, which chooses between loading and
 * naming by the prefetch flag. Work that must wait for the event loop is posted with zero timers
 * tied to the window.
 */
#include "CWindowStart.h"

#include <QButtonGroup>
#include <QTimer>

#include "CCompareControl.h"
#include "CFrameLoop.h"
#include "CGLFont.h"
#include "CGLSetup.h"
#include "CInterpolationCurve.h"
#include "CKernelControl.h"
#include "CPictureLoader.h"
#include "CPrefilterBox.h"
#include "CProbeReadout.h"
#include "CRenderArea.h"
#include "CShaderSupport.h"
#include "CStatusProbe.h"
#include "CViewLayout.h"
#include "CViewOptions.h"
#include "ControlTable.h"
#include "ZoomNavigator.h"

CWindowStart::CWindowStart(QWidget* window, const Parts& parts, Hooks hooks)
    : m_pWindow(window), m_Parts(parts), m_Hooks(std::move(hooks)) {
    // What a load makes beside the texture from the picture's bands: the overview's copy for the
    // overview's place, and the texels for the prefilter's CPU passes while it is on.
    m_Parts.picture.SetOverviewPlace([&navigator = m_Parts.navigator] {
        // Read anew at each call, so the answer follows the navigator's present area.
        const PixelRect& place = navigator.Area().overview;
        return std::pair<int, int>{place.width, place.height};
    });
    m_Parts.picture.SetKeepsTexels(
        [&options = m_Parts.options] { return options.Prefilter()->isChecked(); });
}

void CWindowStart::SetStartPicture(const NativePath& file, bool prefetch) {
    m_StartPicture = file;
    // An empty path never counts as prefetched, so Run then loads the built-in picture.
    m_bPrefetched = prefetch && !file.bytes.isEmpty();
    if (m_bPrefetched) {
        m_Parts.picture.Prefetch(file);
    }
}

void CWindowStart::Run() {
    m_Parts.setup.InitGL(std::make_unique<CWidgetSurface>(m_Parts.area));

    if (m_bPrefetched) {
        m_Parts.picture.NameBuiltIn();
    } else {
        m_Parts.picture.LoadBuiltIn();
    }
    const int width = m_Parts.picture.Width();
    const int height = m_Parts.picture.Height();
    m_Parts.navigator.SetPicture(width, height);
    m_Parts.navigator.Reset();
    // A default only: the group is exclusive, so checking the restored method below unchecks it.
    m_Parts.methods->button(1002)->setChecked(true);
    m_Parts.probe.Create();
    m_Parts.readout.Create();
    m_Hooks.showName();

    // RefuseShaderMethods merely posts its work, so the buttons are still enabled during the rest
    // of Run; the later steps are therefore told shaders.usable themselves.
    const CShaderSupport shaders = CShaderSupport::Check(m_Parts.setup);
    if (!shaders.usable) {
        ControlTable::RefuseShaderMethods(m_pWindow, m_Parts.methods, shaders.Notice());
    }

    m_Parts.curve.SetCurveType(m_Parts.layout.InterpolationType());
    m_Parts.frames.Start();
    m_Parts.font.SetScale(m_Parts.area->devicePixelRatio());
    // The glyphs are built by the first frame that shows a text: the first view may have none.
    m_Parts.font.CreateOnFirstUse();
    m_Parts.layout.SetMagFilter(GL_LINEAR);
    m_Parts.layout.SetImageSize(width, height);
    m_Parts.layout.CreateSingleView();
    m_Hooks.initialised();
    m_Parts.kernels->Start(shaders.usable);
    // 0 means nothing to restore. setChecked emits no clicked signal, hence the separate
    // chooseMethod call.
    if (const unsigned method = m_Hooks.methodToRestore(shaders.usable)) {
        m_Parts.methods->button(static_cast<int>(method))->setChecked(true);
        m_Hooks.chooseMethod(method);
    }
    m_Parts.compare->Start(shaders.usable);
    m_Parts.options.Start(shaders.usable);

    if (!m_StartPicture.bytes.isEmpty()) {
        // The lambda reads m_StartPicture when it fires, so this object must still exist then.
        QTimer::singleShot(0, m_pWindow, [this] { m_Hooks.load(m_StartPicture); });
    }
}

void CWindowStart::FrameDrawn() {
    if (m_bFrameDrawn) {
        return;
    }
    m_bFrameDrawn = true;
    QTimer::singleShot(0, m_pWindow,
                       [window = m_pWindow] { window->setWindowIcon(ControlTable::WindowIcon()); });
}
