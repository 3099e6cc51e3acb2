#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "Background.h"
#include "CImageIO.h"
#include "ColourSettings.h"
#include "KernelTables.h"
#include "MethodChoice.h"
#include "ResizeAxis.h"
#include "TestPattern.h"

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
    // --no-frame: the views without their frame line.
    bool frameLine = true;
    // --prefilter: minified views prefiltered, as the window's "Prefilter" switch (M) draws them.
    bool prefilter = false;
    // --draft: a JPEG reduced by 2, 4 or 8 while it decodes where the view shrinks it that much.
    bool draft = false;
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
    // --report: print the report card of each method (reportMethods) instead of rendering.
    bool report = false;
    std::vector<MethodChoice> reportMethods;
    // --methods A,B,...: the methods --score and --report take in place of every one.
    std::vector<MethodChoice> methodList;
    // --rotations N: the steps of the report's rotation test.
    int rotations = 15;
    // --bc-map FILE.png (Action::BcMap): the cubic family's B-C map written as a picture.
    QString bcMap;
    // --plot FILE.svg with --kernel, --plot DIR with --report: the plots written as SVG.
    QString plot;
    // --format table|csv|json: how a report or an identification is printed.
    enum class Format { Table, Csv, Json };
    Format format = Format::Table;
    // --kernel NAME (Action::Kernel): the kernel whose tables are printed, --samples rows each.
    MethodChoice kernel;
    int samples = kernels::kDefaultKernelSamples;
    // --blur X, --taper T: applied to every family kernel named, once the options are read.
    double blur = 1.0;
    double taper = 0.0;
    // --polar, --antiring S: applied alike.
    bool polar = false;
    double antiring = 0.0;
    // --timeout SECONDS: how long the picture may take to decode.
    double timeoutSeconds = 60.0;
    // --max-pixels N: larger pictures are refused from their header.
    std::int64_t maxPixels = ImageLoadLimits::kLargestPixels;
    // The names as given, for messages, and as the system's bytes, to open them by. An output
    // of kStandardOutput is a PNG written to standard output.
    static constexpr const char* kStandardOutput = "-";
    QString output;
    NativePath outputPath;
    // --resize WxH: the whole picture resized to exactly W x H through --method (PictureResize).
    bool resizing = false;
    int resizeWidth = 0;
    int resizeHeight = 0;
    // --phase centre|corner: where the resized pixels sample the picture.
    kernels::ResizePhase phase = kernels::ResizePhase::Centre;
    // --reference FILE: another program's resize of the picture, to compare --method's with.
    QString reference;
    NativePath referencePath;
    // --rank: every method of the table against the reference; --top N: the N closest only.
    bool rank = false;
    int top = 0;
    // --make-pattern up|down: the pattern written to the file named as the picture.
    identify::PatternKind pattern = identify::PatternKind::Up;
    // --identify: the picture read as a resized pattern; --samples given with it prints the
    // recovered samples too.
    bool identifySamples = false;
    // Empty for the built-in picture.
    QString picture;
    NativePath picturePath;
    // The pictures after the first, which only --score and --report take: one run each.
    QStringList morePictures;
    std::vector<NativePath> morePicturePaths;
};
