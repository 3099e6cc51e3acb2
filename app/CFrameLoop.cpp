/*
 * Joins periodic work and painting through one stale flag: Tick may set it and asks for a paint
 * while it is set, and Paint clears it, draws and then presents.
 */
#include "CFrameLoop.h"

namespace {
int g_nTestTickMs = 0;
}

void CFrameLoop::SetTickMsForTests(int ms) {
    g_nTestTickMs = ms;
}

int CFrameLoop::TickMs() {
    return g_nTestTickMs > 0 ? g_nTestTickMs : kTickMs;
}

CFrameLoop::CFrameLoop(Hooks hooks) : m_Hooks(std::move(hooks)) {
    m_Timer.setInterval(TickMs());
    QObject::connect(&m_Timer, &QTimer::timeout, [this] { Tick(); });
}

void CFrameLoop::Tick() {
    if (m_Hooks.tick && m_Hooks.tick()) {
        m_bStale = true;
    }
    ++m_nTicks;
    if (!m_bStale) {
        ++m_nIdleTicks;
        return;
    }
    if (m_Hooks.requestPaint) {
        m_Hooks.requestPaint();
    }
}

void CFrameLoop::Paint() {
    if (m_bStale) {
        // Cleared before drawing, so that a MarkStale made during the draw still counts for the
        // next paint.
        m_bStale = false;
        ++m_nRendered;
        if (m_Hooks.draw) {
            m_Hooks.draw();
        }
    }
    ++m_nPresented;
    if (m_Hooks.present) {
        m_Hooks.present();
    }
}
