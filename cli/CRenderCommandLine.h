#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include "Background.h"
#include "CImageIO.h"
#include "ColourSettings.h"
#include "MethodChoice.h"

// What one run of the headless renderer is asked to do.
struct RenderOptions {
    // --method NAME: the single view's method, any name of MethodChoice (ParseMethod); "all"
    // sets allInOne instead.
    MethodChoice method;
    bool allInOne = false;
    // --tiles NAME,...: All In One's seven tiles; implies allInOne.
    bool hasTiles = false;
    TileSet tiles = DefaultTiles();
    // --region X,Y,SIZE: the lower-left corner and the width as fractions of the picture; the
    // height follows from square texels. Whether it suits the picture is known once it is loaded.
    bool hasRegion = false;
    double regionX = 0.0;
    double regionY = 0.0;
    double regionSize = 0.0;
    // --fit: the whole picture, centred.
    bool fit = false;
    // --grid: the texel grid over the views, as the window shows it with G.
    bool grid = false;
    // --prefilter: minified views prefiltered, as the window's "Prefilter" switch (M) draws them.
    bool prefilter = false;
    // --background checker|black|white: what a picture with transparency is shown over.
    Background background = Background::Checker;
    // --linear-light, --show-clipping: as the window's L and C.
    ColourSettings colour;
    // --probe X,Y: the view pixel to explain, from the main view's top-left corner.
    bool hasProbe = false;
    // --probe-taps: every tap in the probe's JSON, where a widened kernel has more than
    // CProbeJson::kMaxListedTaps and only their summary is printed otherwise.
    bool probeAllTaps = false;
    int probeX = 0;
    int probeY = 0;
    int mainWidth = 800;
    int mainHeight = 600;
    // --compare A,B: the difference view of two methods in place of one method's view.
    bool comparing = false;
    MethodChoice compareA;
    MethodChoice compareB;
    // --gain G: |A - B| x G, from 1 to kMaxGain.
    int gain = 1;
    bool hasGain = false;
    // --stats: print the comparison's figures.
    bool stats = false;
    // Frames to time; 0 for none.
    int benchFrames = 0;
    // --score K: print the round-trip score of each method at factor K instead of rendering;
    // 0 for none. Whether K fits the picture is known once it is loaded.
    int scoreFactor = 0;
    // The methods --score scores: the menus' list (MethodPresets) unless --method named one.
    std::vector<MethodChoice> scoreMethods;
    // --kernel NAME (Action::Kernel): the kernel whose tables are printed, --samples rows each.
    MethodChoice kernel;
    int samples = 0;
    // --timeout SECONDS: how long the picture may take to decode.
    double timeoutSeconds = 60.0;
    // The names as given, for messages, and as the system's bytes, to open them by.
    QString output;
    NativePath outputPath;
    // Empty for the built-in picture.
    QString picture;
    NativePath picturePath;
};

// The command line of texelscope-render:
//   texelscope-render [--method NAME] [--tiles NAME,...] [--region X,Y,SIZE | --fit] [--size WxH]
//                     [--prefilter] [--bench N] [--grid] [--background B]
//                     [--probe X,Y [--probe-taps]] [--linear-light] [--show-clipping]
//                     [--timeout SECONDS] [--output FILE] [--] [PICTURE]
//   texelscope-render --score K [--method NAME] [--prefilter] [--timeout SECONDS] [--] [PICTURE]
//   texelscope-render --kernel NAME [--samples N]
//   texelscope-render --compare A,B [--gain G] [--stats] [--region X,Y,SIZE | --fit] [--size WxH]
//                     [--prefilter] [--background B] [--linear-light] [--show-clipping]
//                     [--bench N] [--timeout SECONDS] [--output FILE] [--] [PICTURE]
// Options take their value as the next argument or after '='; '--' ends them.
class CRenderCommandLine {
public:
    // Kernel: print options.kernel's tables, with no picture and no OpenGL.
    enum class Action { Render, Help, Version, Kernel, UsageError };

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
    // The method a name stands for (ParseMethod); every option that names methods reads them
    // here. False with `reason` set, the name's fault followed by `where` (" in --compare"),
    // for a name that is no method.
    static bool ReadMethod(const QString& name, const QString& where, MethodChoice& method,
                           QString& reason);
    // The two names of --compare A,B, split at the first comma (parameters use ':', never ',');
    // false without one.
    static bool SplitMethodPair(const QString& text, QString& first, QString& second);
};
