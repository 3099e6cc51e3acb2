/*
 * Keeps the side shown as flags that the mode switch, the timer's ticks and the Space key change.
 */
#include "CFlicker.h"

namespace {
int g_nTestPeriodMs = 0;
}

void CFlicker::SetPeriodMsForTests(int ms) {
    g_nTestPeriodMs = ms;
}

int CFlicker::PeriodMs() {
    return g_nTestPeriodMs > 0 ? g_nTestPeriodMs : kPeriodMs;
}

void CFlicker::SetActive(bool active) {
    m_bActive = active;
    m_bHeld = false;
    m_bShowingB = false;
}

bool CFlicker::Tick() {
    if (!Alternates()) {
        return false;
    }
    m_bShowingB = !m_bShowingB;
    return true;
}

bool CFlicker::Hold(bool down) {
    if (!m_bActive || down == m_bHeld) {
        return false;
    }
    m_bHeld = down;
    const bool before = m_bShowingB;
    m_bShowingB = down;
    // Pressing while B is already showing starts the hold but returns false.
    return before != m_bShowingB;
}
