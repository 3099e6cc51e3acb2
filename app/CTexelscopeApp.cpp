/*
 * Chooses the default OpenGL surface format and runs the main window as a modal dialog, destroying
 * it before returning.
 */
#include "CTexelscopeApp.h"

#include <QSurfaceFormat>
#include <memory>

#include "CTexelscopeDlg.h"

void CTexelscopeApp::SetDefaultSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // Immediate mode, display lists and ARB shader objects need the compatibility profile.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    QSurfaceFormat::setDefaultFormat(format);
}

int CTexelscopeApp::InitInstance(const NativePath& startPicture) {
    auto dialog = std::make_unique<CTexelscopeDlg>();
    // Must come before the dialog's initialisation, which looks at the start picture once and
    // loads it if there is one.
    dialog->SetStartPicture(startPicture);
    dialog->exec();
    dialog.reset();
    return 0;
}
