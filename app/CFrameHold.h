#pragma once

#include <functional>

#include "CPendingView.h"

class CGLFont;
class CGLSetup;
class CStatusLine;
class CViewLayout;
class QObject;

// Keeps the window answering while a widened view is computed off the GL thread: the layout's
// prefilter hands such views to a worker (CPendingView), and a frame that has to wait for one is
// not shown. Before a frame is drawn with the prefilter on, the frame on show is kept in a spare
// frame buffer; where the new frame waits for a view, that frame is put back, so the window shows
// the previous frame whole, with a small "computing" label over the main view's upper-left corner,
// while the status line says "computing" too. When the result is there the
// window is asked for a frame, which shows it. A newer frame's request supersedes an older one's,
// so a result is shown only for the region it was computed for.
class CFrameHold {
public:
    CFrameHold(CGLSetup& setup, CViewLayout& layout, CGLFont& font);
    // Stops the worker's jobs and takes the worker back from the layout.
    ~CFrameHold();
    CFrameHold(const CFrameHold&) = delete;
    CFrameHold& operator=(const CFrameHold&) = delete;

    // `computed` runs on `context`'s thread when a result is ready (the window asks for a frame);
    // `shown` after the first whole frame that follows waiting ones (the window's status reads it
    // anew). `status` says "computing" while frames wait.
    void SetHooks(CStatusLine* status, QObject* context, std::function<void()> computed,
                  std::function<void()> shown);

    // Around the drawing of a frame's picture into the bound frame buffer. End puts the frame on
    // show back, labelled, where the new one waits for a view, and says so.
    void Begin();
    bool End();
    // Whether the last frame waited for a view.
    bool Computing() const { return m_bComputing; }
    // Waits until the views asked for are computed: the next frame then shows them all.
    void Wait() { m_Worker.Wait(); }
    CPendingView& Worker() { return m_Worker; }

    static constexpr char16_t kNote[] = u"computing";

private:
    void DrawNote();

    CGLSetup& m_Setup;
    CViewLayout& m_Layout;
    CGLFont& m_Font;
    CPendingView m_Worker;
    CStatusLine* m_pStatus = nullptr;
    std::function<void()> m_Shown;
    bool m_bKept = false;
    // The last frame was put back: the spare still holds it without the label.
    bool m_bHeld = false;
    bool m_bComputing = false;
    // The size of the frame last shown whole, which a frame buffer that was remade lost.
    int m_nShownWidth = 0;
    int m_nShownHeight = 0;
};
