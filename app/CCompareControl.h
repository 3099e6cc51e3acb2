#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>
#include <functional>
#include <optional>

#include "CFlicker.h"
#include "CSplitDivider.h"
#include "CompareSettings.h"
#include "ZoomWindow.h"

class CComparePanel;
class CGLSetup;
class CViewLayout;
class CWindowSettings;
struct StatusInfo;

// The comparison of two methods in the window: the "Compare" strip's settings into the layout,
// the flicker's turns on a timer and Space's hold, the split divider under the mouse, the figures
// of the whole view measured after a frame (on the status timer, never while input waits) and the
// settings kept for the next run.
class CCompareControl : public QObject {
    Q_OBJECT
public:
    CCompareControl(CComparePanel* panel, CViewLayout& layout, CGLSetup& setup,
                    CWindowSettings& settings, std::function<void()> repaint);

    // Once the context and the layout exist: the comparison of the last run, with the methods
    // that need shaders greyed out where the driver has none.
    void Start(bool shadersAvailable);
    const CompareSettings& Settings() const { return m_Settings; }
    bool IsComparing() const { return m_Settings.mode != CompareMode::Off; }

    // Space went down or up.
    void Hold(bool down);
    // Every mouse event over the render area, before the navigation and the probe see it.
    CSplitDivider::Result Mouse(QPoint point, bool leftDown);

    // A frame was drawn of this region of this picture.
    void FrameDrawn(const ZoomWindow& zoom, unsigned texture);
    // Measures the last frame's two views when the figures are out of date; true when they
    // changed. Needs nothing current; makes the context current itself.
    bool Measure();
    // The figures last measured for the two methods shown, none before the first measurement.
    std::optional<CompareStats> Figures() const;
    // Whether they were measured from the last frame drawn.
    bool FiguresCurrent() const;
    // The figures of a pair of methods where one is the reference (CReferenceEntry::Figures); the
    // status line shows them in place of the view's.
    void SetReferenceFigures(
        std::function<QString(const MethodChoice& a, const MethodChoice& b)> figures) {
        m_ReferenceFigures = std::move(figures);
    }
    // The status line's part: the second line's methods and figures, and the pointer's method.
    void Describe(StatusInfo& info, std::optional<QPoint> pointer) const;

private:
    struct Drawn {
        ZoomWindow zoom;
        unsigned texture = 0;
        MethodChoice methodA;
        MethodChoice methodB;
        bool operator==(const Drawn& other) const;
    };

    void Apply(const CompareSettings& settings);
    void Tick();

    CComparePanel* m_pPanel;
    CViewLayout& m_Layout;
    CGLSetup& m_GLSetup;
    CWindowSettings& m_WindowSettings;
    std::function<void()> m_Repaint;
    CompareSettings m_Settings;
    CFlicker m_Flicker;
    QTimer m_FlickerTimer;
    CSplitDivider m_Divider;
    std::optional<Drawn> m_Drawn;
    std::optional<Drawn> m_Measured;
    CompareStats m_Stats;
    std::function<QString(const MethodChoice& a, const MethodChoice& b)> m_ReferenceFigures;
};
