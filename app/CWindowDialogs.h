#pragma once

#include <QPoint>
#include <functional>

#include "CResizedSaver.h"

class CCompareControl;
class CGLSetup;
class CGLTexture;
class CKernelControl;
class CPictureLoader;
class CReferenceEntry;
class CViewLayout;
class CWindowReference;
class QWidget;
class ZoomNavigator;

// The dialogs the window opens from its buttons, its keys and its context menu, each handed what
// it reads: About, the keys' help, Go To, the round-trip scores, the report card, All In One's
// tiles, the kernel of a test pattern identified, the shaders' messages, Save Resized, Load
// Reference and Rank. Also the context menu itself, which offers them.
class CWindowDialogs {
public:
    // What the dialogs read and change of the window.
    struct Parts {
        CGLSetup& setup;
        CGLTexture& texture;
        ZoomNavigator& navigator;
        CViewLayout& layout;
        CPictureLoader& picture;
        CWindowReference& reference;
        CReferenceEntry& referenceEntry;
        CKernelControl* kernels;
        CCompareControl* compare;
    };

    // `repaint` redraws the window after a dialog moved the region.
    CWindowDialogs(QWidget* window, const Parts& parts, std::function<void()> repaint);

    void About();
    void KeysHelp();
    void GoTo();
    // The round-trip scores of the picture shown.
    void Scores();
    void ReportCard();
    void Tiles();
    // The window's context menu at a screen point; `ready`: the views are up, so the picture can be
    // resized and a reference measured.
    void ShowMenu(QPoint globalPosition, bool ready);

    // The picture shown and the view's method and light, for "Save Resized...".
    CResizedSaver::Source ResizeSource();
    // The same with Compare's method A, which the reference is measured against.
    CResizedSaver::Source ReferenceSource();

private:
    QWidget* m_pWindow;
    Parts m_Parts;
    std::function<void()> m_Repaint;
};
