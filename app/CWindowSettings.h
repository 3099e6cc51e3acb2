#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "Background.h"
#include "ColourSettings.h"
#include "CompareSettings.h"
#include "KernelFamily.h"

// What the window remembers between runs: the last folder of the load and of the save dialog,
// the method, the comparison of two methods, the prefilter switch, the save dialog's frame box, the
// background, linear light and clipping, and the window's position. Kept in the application's
// QSettings unless a store is given (tests give their own). Widget-free.
class CWindowSettings {
public:
    CWindowSettings();
    explicit CWindowSettings(std::unique_ptr<QSettings> store);
    ~CWindowSettings();

    QString LoadFolder() const;
    void SetLoadFolder(const QString& folder);
    QString SaveFolder() const;
    void SetSaveFolder(const QString& folder);
    // The method button last chosen (the group's, or "More kernels"), 0 when none is
    // remembered.
    unsigned Method() const;
    void SetMethod(unsigned buttonId);
    // The method button to choose at start: the remembered one unless it is the start's own or
    // needs shaders the driver cannot run; 0 for none.
    unsigned MethodToRestore(bool shadersUsable) const;
    // The comparison last set up (mode, methods, divider, gain, signed map); the defaults for
    // whatever is missing or out of range. The flicker's phase is not kept.
    CompareSettings Compare() const;
    void SetCompare(const CompareSettings& settings);
    // The "More kernels" choice by its command name ("mitchell", "cubic:0.3:0.3"), empty when
    // none is remembered or the name is not a family kernel.
    QString MoreKernel() const;
    void SetMoreKernel(const QString& name);
    // The "More kernels" kernel with its blur and taper, none when no name is remembered. A blur
    // or taper that is missing (as in the files of earlier versions) or out of range is 1 or 0.
    std::optional<kernels::KernelFamily> MoreKernelFamily() const;
    void SetMoreKernel(const kernels::KernelFamily& kernel);
    // All In One's seven tiles by their command names; empty unless seven were kept. The caller
    // checks that each names a method.
    QStringList Tiles() const;
    void SetTiles(const QStringList& names);
    // The "Prefilter" switch, off unless it was left on.
    bool Prefilter() const;
    void SetPrefilter(bool on);
    // The "Draft decode" switch, off unless it was left on.
    bool DraftDecode() const;
    void SetDraftDecode(bool on);
    // Whether Save Image and Ctrl+C keep the views' frame line; on unless it was left off.
    bool SaveFrame() const;
    void SetSaveFrame(bool on);
    // What a picture with transparency is shown over; the checkerboard unless another was kept.
    ::Background Background() const;
    void SetBackground(::Background background);
    // Linear light and clipping as last switched; both off when nothing is remembered.
    ColourSettings Colour() const;
    void SetColour(const ColourSettings& colour);
    std::optional<QPoint> Position() const;
    void SetPosition(QPoint position);
    std::optional<QSize> Size() const;
    void SetSize(QSize size);
    // The remembered size made to fit the screens now: no smaller than `minimum`, no larger than
    // the largest screen's free area; none when nothing is remembered.
    std::optional<QSize> FittingSize(QSize minimum) const;
    // The remembered position for a window of `size`, when it is reachable on a screen now.
    std::optional<QPoint> ReachablePosition(QSize size) const;

    // Whether a window of frame `frame` would be reachable on one of `screens`: a piece of its top
    // edge, where the title bar is, at least kGrip pixels wide lies on a screen.
    static bool IsReachable(const QRect& frame, const QList<QRect>& screens);
    static constexpr int kGripWidth = 64;
    static constexpr int kGripHeight = 24;

private:
    std::unique_ptr<QSettings> m_pStore;
};
