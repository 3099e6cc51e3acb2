#pragma once

#include <QTimer>
#include <functional>

// The window's frame loop. A frame is drawn only when something it shows has changed (MarkStale);
// a paint with nothing changed only presents the frame buffer, which still holds the last frame.
// A tick every 200 ms does the window's periodic work and, where that changed the frame, asks for
// a paint; a tick with nothing changed costs nothing more. It counts what it does, so that tests
// can wait for frames and the idle cost can be seen. No widgets.
class CFrameLoop {
public:
    struct Hooks {
        // The tick's own work; true when it changed what the frame shows.
        std::function<bool()> tick;
        // Asks the render area to paint.
        std::function<void()> requestPaint;
        // Draws the frame anew into the frame buffer.
        std::function<void()> draw;
        // Shows the frame buffer.
        std::function<void()> present;
    };

    static constexpr int kTickMs = 200;

    // For tests only: the tick of loops made from now on, so that waiting for ticks takes less
    // time; 0 gives kTickMs again.
    static void SetTickMsForTests(int ms);
    // The tick that new loops take.
    static int TickMs();

    explicit CFrameLoop(Hooks hooks);

    void Start() { m_Timer.start(); }
    void Stop() { m_Timer.stop(); }
    // Something the frame shows has changed: the next paint draws it anew.
    void MarkStale() { m_bStale = true; }
    bool IsStale() const { return m_bStale; }

    // What the timer runs.
    void Tick();
    // A paint: the frame drawn anew where it is stale, then presented.
    void Paint();

    // Paints presented, each a frame on screen, whether drawn anew or not.
    int FramesDrawn() const { return m_nPresented; }
    // Frames drawn anew.
    int FramesRendered() const { return m_nRendered; }
    int Ticks() const { return m_nTicks; }
    // The time between ticks, as TickMs gave it when the loop was made.
    int IntervalMs() const { return m_Timer.interval(); }
    // Ticks that found nothing changed and asked for no paint.
    int IdleTicks() const { return m_nIdleTicks; }

private:
    Hooks m_Hooks;
    QTimer m_Timer;
    bool m_bStale = true;
    int m_nPresented = 0;
    int m_nRendered = 0;
    int m_nTicks = 0;
    int m_nIdleTicks = 0;
};
