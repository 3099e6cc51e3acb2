#pragma once

#include <QString>
#include <QStringList>

#include "ZoomWindow.h"

// What one run of the headless renderer is asked to do.
struct RenderOptions {
    // The method button the window would be clicked on: 1001 to 1007, or 1008 for All In One.
    unsigned methodButton = 1002;
    bool hasRegion = false;
    ZoomWindow region;
    int mainWidth = 800;
    int mainHeight = 600;
    // Frames to time; 0 for none.
    int benchFrames = 0;
    QString output;
    // Empty for the built-in picture.
    QString picture;
};

// The command line of texelscope-render:
//   texelscope-render [--method NAME] [--region X,Y,SIZE] [--size WxH] [--bench N]
//                     [--output FILE] [PICTURE]
// Options take their value as the next argument or after '='.
class CRenderCommandLine {
public:
    enum class Action { Render, Help, Version, UsageError };

    struct Result {
        Action action = Action::Render;
        RenderOptions options;
        // One line saying what is wrong, for a usage error.
        QString reason;
    };

    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxBenchFrames = 1000000;

    // `arguments` without the program's name.
    static Result Parse(const QStringList& arguments);
    static QString Usage();
    static QString VersionText();
    // The method button for a --method name, or 0 for a name that is not a method.
    static unsigned MethodButton(const QString& name);
};
