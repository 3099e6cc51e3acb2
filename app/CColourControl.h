#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "ColourSettings.h"

class CColourPanel;
class CGLSetup;
class CViewColourStages;
class CViewLayout;
class CWindowSettings;
struct StatusInfo;

// Linear light and clipping in the window: the panel's boxes and the L and C keys into the
// layout, drawn through colour stages of its own; greyed where the driver cannot draw them;
// remembered for the next run; the clipped pixels for the status line.
class CColourControl : public QObject {
    Q_OBJECT
public:
    CColourControl(CColourPanel* panel, CViewLayout& layout, CGLSetup& setup,
                   CWindowSettings& settings, std::function<void()> repaint);
    ~CColourControl() override;

    // Once the context exists and is current: what the driver can draw, and the last run's
    // switches where it can.
    void Start(bool shadersUsable);
    // As L and C: a greyed switch stays off.
    void ToggleLinearLight();
    void ToggleClipping();
    const ColourSettings& Settings() const;
    // The status line's part: the clipped pixels of the last frame, while clipping is shown.
    void Describe(StatusInfo& info) const;
    // The stages' GL objects, with the context current; the layout's tiles are gone by then.
    void Delete();

private:
    void Apply(const ColourSettings& settings);

    CColourPanel* m_pPanel;
    CViewLayout& m_Layout;
    CGLSetup& m_GLSetup;
    CWindowSettings& m_WindowSettings;
    std::function<void()> m_Repaint;
    std::unique_ptr<CViewColourStages> m_pStages;
    bool m_bStarted = false;
};
