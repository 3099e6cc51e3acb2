/*
 * Brackets the drawing of a frame: Begin copies the frame on show into a spare buffer, and End
 * copies it back under a label if the worker counted misses in between. The size of the last whole
 * frame tells whether the buffer still holds something worth keeping. Begin and End must come in
 * pairs around the drawing.
 */
#include "CFrameHold.h"

#include <QMetaObject>
#include <QObject>

#include "CFrameBuffer.h"
#include "CGLFont.h"
#include "CGLSetup.h"
#include "CStatusLine.h"
#include "CViewLayout.h"

CFrameHold::CFrameHold(CGLSetup& setup, CViewLayout& layout, CGLFont& font)
    : m_Setup(setup), m_Layout(layout), m_Font(font) {
    m_Layout.SetViewWorker(&m_Worker);
}

CFrameHold::~CFrameHold() {
    m_Worker.SetReadyHook({});
    // The worker is a member and dies with this object, so the layout has to drop its pointer
    // first.
    m_Layout.SetViewWorker(nullptr);
    m_Worker.Settle(0);
}

void CFrameHold::SetHooks(CStatusLine* status, QObject* context, std::function<void()> computed,
                          std::function<void()> shown) {
    m_pStatus = status;
    m_Shown = std::move(shown);
    // The hook runs on the worker's thread, which the worker's end joins: `context` outlives it.
    m_Worker.SetReadyHook([context, computed = std::move(computed)] {
        QMetaObject::invokeMethod(context, computed, Qt::QueuedConnection);
    });
}

void CFrameHold::Begin() {
    m_Worker.BeginFrame();
    m_bKept = false;
    CFrameBuffer* frame = m_Setup.Frame();
    // Only the prefilter's views are computed by the worker. A frame buffer remade since the last
    // whole frame holds nothing worth showing.
    if (!m_Layout.Prefilter() || frame == nullptr || !frame->IsValid() ||
        frame->Width() != m_nShownWidth || frame->Height() != m_nShownHeight) {
        return;
    }
    // The frame buffer now carries the label, so copying it again would put the label into the
    // spare.
    if (m_bHeld) {
        m_bKept = true;
        return;
    }
    if (CFrameBuffer* spare = m_Setup.SpareFrame()) {
        frame->BlitTo(spare->Name(), frame->Width(), frame->Height());
        m_bKept = true;
    }
}

bool CFrameHold::End() {
    const bool computing = m_Worker.Misses() > 0;
    CFrameBuffer* frame = m_Setup.Frame();
    bool held = false;
    if (computing && m_bKept && frame != nullptr) {
        if (CFrameBuffer* spare = m_Setup.SpareFrame()) {
            spare->BlitTo(frame->Name(), frame->Width(), frame->Height());
            m_Setup.BindFrame();
            DrawNote();
            held = true;
        }
    }
    // Only a whole frame sets the size. After 800 x 600 is remade as 900 x 600, Begin keeps
    // nothing until a frame at the new size completes.
    if (!computing && frame != nullptr) {
        m_nShownWidth = frame->Width();
        m_nShownHeight = frame->Height();
    }
    m_bHeld = held;
    // True just once, on the first whole frame after waiting ones.
    const bool ended = m_bComputing && !computing;
    m_bComputing = computing;
    if (m_pStatus != nullptr) {
        m_pStatus->SetComputing(computing);
    }
    if (ended && m_Shown) {
        m_Shown();
    }
    return held;
}

void CFrameHold::DrawNote() {
    const int width = m_Layout.MainWidth();
    const int height = m_Layout.MainHeight();
    if (width <= 0 || height <= 0 || !m_Font.HasLists()) {
        return;
    }
    glViewport(0, 0, width, height);
    glColor3f(1.0f, 1.0f, 1.0f);
    // Clear of the frame line, at the main view's upper-left corner.
    constexpr int kMargin = 8;
    // Pixels become clip coordinates from -1 to 1: in a view 800 wide the 8 pixel margin gives x =
    // -1 + 16 / 800 = -0.98. The ascent is added because y is the text's baseline.
    m_Font.PrintBackedTextAt(-1.0 + 2.0 * kMargin / width,
                             1.0 - 2.0 * (kMargin + m_Font.Ascent()) / height, kNote);
}
