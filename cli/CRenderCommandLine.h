#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "RenderOptions.h"

// The command line of texelscope-render:
//   texelscope-render [--method NAME] [--tiles NAME,...] [--region X,Y,SIZE | --fit] [--size WxH]
//                     [--prefilter] [--bench N] [--grid] [--background B]
//                     [--probe X,Y [--probe-taps]] [--linear-light] [--show-clipping]
//                     [--timeout SECONDS] [--output FILE] [--] [PICTURE]
//   texelscope-render --score K [--method NAME] [--prefilter] [--timeout SECONDS] [--] [PICTURE]
//   texelscope-render --kernel NAME [--samples N]
//   texelscope-render --make-pattern up|down FILE
//   texelscope-render --identify [--samples N] [--format table|csv|json] [--] PICTURE
//   texelscope-render --compare A,B [--gain G] [--stats] [--region X,Y,SIZE | --fit] [--size WxH]
//                     [--prefilter] [--background B] [--linear-light] [--show-clipping]
//                     [--bench N] [--timeout SECONDS] [--output FILE] [--] [PICTURE]
//   texelscope-render --resize WxH [--method NAME] [--phase P] ... --output FILE PICTURE
//   texelscope-render --reference FILE [--method NAME | --rank [--top N]] ... PICTURE
// Options take their value as the next argument or after '='; '--' ends them. Each option is one
// row of the table in CommandLineOptions.cpp, which both the parser and --help read; the rules
// between options are in OptionRules.cpp.
class CRenderCommandLine {
public:
    // Kernel: print options.kernel's tables, with no picture and no OpenGL. Resize and Reference:
    // the picture resized (--resize), or compared with a reference (--reference), on the CPU.
    // BcMap: write the B-C map, with no picture and no OpenGL.
    // Identify: read the picture as a resized test pattern; MakePattern: write the pattern to the
    // file named as the picture.
    enum class Action {
        Render,
        Help,
        Version,
        Kernel,
        BcMap,
        ListMethods,
        UsageError,
        Resize,
        Reference,
        Identify,
        MakePattern
    };

    struct Result {
        Action action = Action::Render;
        RenderOptions options;
        // One line saying what is wrong, for a usage error.
        QString reason;
    };

    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxBenchFrames = 1000000;
    static constexpr int kMaxSamples = 100000;
    // From a gain of 255 on, any difference at all is white: larger gains would show nothing
    // more.
    static constexpr int kMaxGain = 255;

    // `arguments` without the program's name, as argv holds them.
    static Result Parse(const QList<QByteArray>& arguments);
    static Result Parse(const QStringList& arguments);
    static QString Usage();
    static QString VersionText();
    // The two names of --compare A,B, split at the first comma (parameters use ':', never ',');
    // false without one.
    static bool SplitMethodPair(const QString& text, QString& first, QString& second);
};
