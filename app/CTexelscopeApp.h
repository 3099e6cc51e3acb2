#pragma once

#include <QString>

#include "CImageIO.h"

// Runs the program: the main window, modally, until it is closed.
class CTexelscopeApp {
public:
    // The OpenGL format the window asks for; to be set before the application object exists.
    static void SetDefaultSurfaceFormat();
    // `startPicture` is shown instead of the built-in picture when it is not empty.
    int InitInstance(const NativePath& startPicture = {});
};
