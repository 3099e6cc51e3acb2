#pragma once

// Which of the two methods the flicker view shows. While flickering, A and B take turns every
// kPeriodMs. Holding Space shows B and stops the turns; releasing it shows A and the turns go on
// from there, a full period before B comes back. Outside the flicker mode Space does nothing.
// Widget-free: the window's timer calls Tick and its keys call Hold.
class CFlicker {
public:
    static constexpr int kPeriodMs = 500;

    // For tests only: the period of flickers started from now on, so that waiting for turns takes
    // less time; 0 gives kPeriodMs again.
    static void SetPeriodMsForTests(int ms);
    // The period the window times.
    static int PeriodMs();

    // Flickering begins (true) or ends (false); either way A is shown and no hold is kept.
    void SetActive(bool active);
    // One period has passed; true when the side shown changed.
    bool Tick();
    // Space went down (true) or up (false); key repeats must not come here. True when the side
    // shown changed.
    bool Hold(bool down);

    bool IsActive() const { return m_bActive; }
    bool ShowingB() const { return m_bShowingB; }
    bool IsHeld() const { return m_bHeld; }
    // Whether the periods should be timed now.
    bool Alternates() const { return m_bActive && !m_bHeld; }

private:
    bool m_bActive = false;
    bool m_bHeld = false;
    bool m_bShowingB = false;
};
