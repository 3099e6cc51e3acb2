#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "CGLFont.h"
#include "CGLTexture.h"
#include "CViewLayout.h"
#include "QuadTable.h"
#include "ZoomNavigator.h"

class CGLSetup;

// The main window's start-up, "Load Image", method buttons and "Save Image", step for step as the
// window takes them, but on the test's headless context and without widgets. It is written apart
// from the renderer on purpose: the renderer's output is checked against it.
class WindowReplica {
public:
    explicit WindowReplica(CGLSetup* setup);
    ~WindowReplica();
    WindowReplica(const WindowReplica&) = delete;
    WindowReplica& operator=(const WindowReplica&) = delete;

    // The window's initialisation: start picture, quads, zoom window, entry points, glyphs and
    // the single "OpenGL Linear" view.
    bool Start();
    bool LoadPicture(const QString& path);
    void ClickMethod(unsigned buttonId);
    void SetZoomWindow(const ZoomWindow& zoom);
    // A region from its corner and width, its height following from square texels.
    void SetRegion(double x, double y, float width);
    // A frame as the timer draws it, then "Save Image" into `path`.
    bool SaveImage(const QString& path);

private:
    CGLSetup* m_pSetup;
    CGLTexture m_Texture;
    CGLFont m_Font;
    QuadTable m_FullQuad;
    ZoomNavigator m_Navigator;
    CViewLayout m_Layout;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
};
