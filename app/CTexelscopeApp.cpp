#include "CTexelscopeApp.h"

#include <QFileInfo>
#include <QSurfaceFormat>
#include <QTimer>
#include <cstdlib>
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

namespace {

// TEXELSCOPE_EXIT_AFTER_FIRST_FRAME set: the window closes once it has shown its first frame
// of the start picture (or of the built-in one), so that a script can time a start-up.
void ExitAfterFirstFrame(CTexelscopeDlg& dialog, const NativePath& startPicture) {
    if (std::getenv("TEXELSCOPE_EXIT_AFTER_FIRST_FRAME") == nullptr) {
        return;
    }
    // The title names a picture once a frame has shown it.
    const QString name =
        startPicture.bytes.isEmpty() ? QString() : QFileInfo(startPicture.Display()).fileName();
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, &dialog, [&dialog, name] {
        if (dialog.IsInitialised() && dialog.FramesDrawn() > 0 &&
            (name.isEmpty() || dialog.windowTitle().contains(name))) {
            dialog.close();
        }
    });
    poll->start(1);
}

}  // namespace

int CTexelscopeApp::InitInstance(const NativePath& startPicture) {
    auto dialog = std::make_unique<CTexelscopeDlg>();
    dialog->SetStartPicture(startPicture);
    ExitAfterFirstFrame(*dialog, startPicture);
    dialog->exec();
    dialog.reset();
    return 0;
}
