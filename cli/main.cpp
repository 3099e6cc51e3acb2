// texelscope-render: the window's views rendered to a file, with no window and no display.

#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QList>
#include <QLoggingCategory>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "CBcMap.h"
#include "CFrameTimes.h"
#include "CHeadlessScene.h"
#include "CImageIO.h"
#include "CPictureDecode.h"
#include "CProbeJson.h"
#include "CRenderCommandLine.h"
#include "CRoundTripScore.h"
#include "CompareImages.h"
#include "HugePages.h"
#include "IFragmentProgram.h"
#include "IdentifyCommand.h"
#include "InterpolationType.h"
#include "KernelPlotFile.h"
#include "KernelTables.h"
#include "MethodHelp.h"
#include "PictureMessage.h"
#include "ReportFormat.h"
#include "ReportRun.h"
#include "ResizeRuns.h"
#include "RoundTrip.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Qt's start looks in the runtime directory for the marker of a Flatpak sandbox; without
// XDG_RUNTIME_DIR it warns and creates /tmp/runtime-USER for that look alone. Nothing here uses
// the directory, so the look finds a private empty one, which goes as soon as the application
// exists: the run leaves nothing behind and says nothing about it.
class CStartupRuntimeDir {
public:
    CStartupRuntimeDir() {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            return;
        }
        QByteArray path = QFile::encodeName(QDir::tempPath()) + "/texelscope-render-XXXXXX";
        if (::mkdtemp(path.data()) != nullptr) {
            m_Path = path;
            qputenv("XDG_RUNTIME_DIR", m_Path);
        }
    }
    ~CStartupRuntimeDir() { Release(); }
    CStartupRuntimeDir(const CStartupRuntimeDir&) = delete;
    CStartupRuntimeDir& operator=(const CStartupRuntimeDir&) = delete;

    void Release() {
        if (m_Path.isEmpty()) {
            return;
        }
        qunsetenv("XDG_RUNTIME_DIR");
        ::rmdir(m_Path.constData());
        m_Path.clear();
    }

private:
    QByteArray m_Path;
};

int Fail(const QString& message) {
    Print(stderr, message + QLatin1Char('\n'));
    return kExitFailure;
}

// The window's message about a picture, under the program's name as scripts expect it.
QString Said(const QString& message) {
    return QStringLiteral("texelscope-render: ") + message + QLatin1Char('\n');
}

// One line that names the bad part; the whole usage is one --help away.
int UsageError(const QString& reason) {
    Print(stderr, QStringLiteral("texelscope-render: ") + reason +
                      QStringLiteral("\nTry 'texelscope-render --help'.\n"));
    return kExitUsage;
}

// `frames` frames, each read back as --output reads it when `readBack` says so.
CFrameTimes TimeFrames(CHeadlessScene& scene, int frames, bool readBack) {
    CFrameTimes times;
    std::vector<std::uint8_t> pixels;
    // The first frame builds what the driver caches; it is not counted.
    scene.DrawFrame();
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        scene.DrawFrame();
        if (readBack) {
            scene.ReadMainView(pixels);
        }
        const auto end = std::chrono::steady_clock::now();
        times.Add(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return times;
}

// One line per method, NAME psnr P, for the round trip at the --score factor; the picture is read
// back from the texture, so the score is of what the methods are given to draw.
int Score(CHeadlessScene& scene, int factor, const std::vector<MethodChoice>& methods,
          bool prefilter, const QString& prefix) {
    if (!RoundTrip::FactorFits(factor, scene.ImageWidth(), scene.ImageHeight())) {
        return UsageError(QStringLiteral("--score %1 is larger than the %2 x %3 picture")
                              .arg(factor)
                              .arg(scene.ImageWidth())
                              .arg(scene.ImageHeight()));
    }
    const auto lookup = [&scene](const char* name) {
        return scene.Setup().ResolveEntryPoint(name);
    };
    RoundTrip::Picture picture;
    if (!CRoundTripScore::ReadTexture(lookup, scene.Texture(), scene.ImageWidth(),
                                      scene.ImageHeight(), picture)) {
        return Fail(QStringLiteral(
            "texelscope-render: the picture could not be read back from the texture"));
    }
    CRoundTripScore score(lookup);
    score.SetMethods(methods);
    score.SetPrefilter(prefilter);
    const CRoundTripScore::Outcome outcome = score.Run(picture, {factor});
    if (outcome.status != CRoundTripScore::Outcome::Status::Done || outcome.scores.size() != 1) {
        return Fail(QStringLiteral("texelscope-render: the round trip failed: ") +
                    QString::fromStdString(outcome.failure));
    }
    QString lines;
    for (std::size_t m = 0; m < methods.size(); ++m) {
        const double psnr = outcome.scores.front().psnr[m];
        if (std::isnan(psnr)) {
            return Fail(QStringLiteral("texelscope-render: a shader did not build:\n") +
                        QString::fromStdString(outcome.failure));
        }
        lines += prefix +
                 QStringLiteral("%1 psnr %2\n")
                     .arg(QString::fromStdString(methods[m].Name()),
                          std::isinf(psnr) ? QStringLiteral("inf") : QString::number(psnr, 'f', 3));
    }
    Print(stdout, lines);
    return 0;
}

// --plot: one SVG file, or one per method in a folder made as needed.
int WritePlots(const RenderOptions& options, const std::vector<MethodChoice>& methods,
               bool inFolder) {
    if (inFolder && !QDir().mkpath(options.plot)) {
        return Fail(
            QStringLiteral("texelscope-render: the folder %1 could not be made").arg(options.plot));
    }
    for (const MethodChoice& method : methods) {
        const QString path =
            inFolder ? QDir(options.plot).filePath(KernelPlotFile::FileName(method)) : options.plot;
        QString failure;
        if (!KernelPlotFile::Write(method, path, failure)) {
            return Fail(QStringLiteral("texelscope-render: ") + failure);
        }
    }
    return 0;
}

// Whether the one view drawn is the whole picture prefiltered through a shader method's kernel and
// nothing else is read of the picture: then a picture the view shrinks can be filtered as its
// bands are decoded, with no copy of it made.
bool StreamsTheFit(const RenderOptions& options) {
    const MethodChoice& method = options.method;
    return !options.picture.isEmpty() && options.fit && options.prefilter && !options.allInOne &&
           !options.comparing && !options.hasProbe && options.benchFrames == 0 &&
           options.scoreFactor == 0 && !options.report && !options.grid &&
           !options.colour.linearLight && !options.colour.showClipping &&
           (method.IsFamily() || method.ShaderResource() != 0);
}

// The layout the options ask for: All In One with its tiles, or the single view of one method.
void ShowMethods(CHeadlessScene& scene, const RenderOptions& options) {
    if (options.allInOne) {
        scene.SetTiles(options.tiles);
        scene.SelectMethod(InterpolationType::kAllInOneButton);
    } else {
        scene.SetMethod(options.method);
    }
}

// `scene` made and not yet shown a picture for the first picture of a run; a --score or --report
// run of several pictures shows each of them in turn in the same scene.
int Render(const RenderOptions& options, CHeadlessScene& scene, bool firstPicture) {
    std::optional<CPictureDecode> decode;
    if (!options.picture.isEmpty()) {
        decode.emplace(options);
    }
    if (firstPicture && !scene.Init(options.mainWidth, options.mainHeight)) {
        return Fail(QStringLiteral("texelscope-render: ") +
                    QString::fromStdString(scene.InitFailure()));
    }
    // Only the main view is written or read: the overview beside it would cost a copy of the
    // picture (or its mipmaps) that no output shows.
    scene.SetOverviewDrawn(false);
    // A single method's program is built while the picture still decodes, as the window has its
    // method before a picture comes; All In One builds its tiles for the picture's size.
    const bool selectedFirst = options.scoreFactor == 0 && !options.report && !options.allInOne;
    if (selectedFirst) {
        scene.SetMethod(options.method);
        // A prefiltered view that shrinks the picture never runs the method's own program, so it
        // is built only when a frame needs it.
        if (IFragmentProgram* program = scene.Layout().CurrentShader();
            program != nullptr && !options.prefilter) {
            program->LinkProgram();
        }
    }
    if (StreamsTheFit(options)) {
        scene.StreamPrefilteredFit(options.method);
    }
    const QString loadMessage = decode ? decode->Show(scene) : scene.LoadStartPicture();
    if (!loadMessage.isEmpty()) {
        Print(stderr, Said(PictureMessage::OneLine(loadMessage)));
        return kExitFailure;
    }
    // A draft decode's views are no longer the kernels on the picture's own texels.
    const int draft = decode ? decode->DraftReduction(scene) : 1;
    // A damaged picture that could be shown is drawn; the script is told what is wrong with it.
    if (!scene.LoadWarning().isEmpty()) {
        Print(stderr, Said(PictureMessage::OneLine(scene.LoadWarning())));
    }
    if (options.scoreFactor > 0) {
        // With several pictures each line names its picture first.
        const QString prefix =
            options.morePictures.isEmpty() && firstPicture ? QString() : options.picture + u'\t';
        return Score(scene, options.scoreFactor, options.scoreMethods, options.prefilter, prefix);
    }
    if (options.report) {
        const ReportOutcome report = RunReport(scene, options);
        if (!report.failure.isEmpty()) {
            return Fail(QStringLiteral("texelscope-render: ") + report.failure);
        }
        Print(stdout,
              (firstPicture ? ReportFormat::Header(options.format) : QString()) + report.text);
        // The plots are the methods' own, the same for every picture.
        return firstPicture && !options.plot.isEmpty()
                   ? WritePlots(options, options.reportMethods, true)
                   : 0;
    }
    if (!selectedFirst) {
        ShowMethods(scene, options);
    }
    if (options.fit) {
        scene.Fit();
    } else if (options.hasRegion) {
        // Whether the region suits the picture is known only now; it is still a usage error.
        const QString reason =
            scene.SetRegion(options.regionX, options.regionY, options.regionSize);
        if (!reason.isEmpty()) {
            return UsageError(reason);
        }
    }
    scene.Layout().SetGrid(options.grid);
    scene.Layout().SetFrameLine(options.frameLine);
    scene.Layout().SetPrefilter(options.prefilter);
    scene.Layout().SetBackground(options.background);
    if (const QString why = scene.SetColour(options.colour); !why.isEmpty()) {
        // The reason names what the driver lacks, and so which of the two it is.
        return Fail(QStringLiteral("texelscope-render: the views cannot be drawn as asked: ") +
                    why);
    }
    if (options.comparing) {
        CompareSettings compare;
        compare.mode = CompareMode::Difference;
        compare.methodA = options.compareA;
        compare.methodB = options.compareB;
        compare.gain = options.gain;
        scene.SetCompare(compare);
    }
    if (options.hasProbe) {
        // Each method as if it filled the main view, its own frame giving what is on screen.
        std::vector<MethodChoice> methods = {options.method};
        if (options.allInOne) {
            methods.assign(options.tiles.begin(), options.tiles.end());
        }
        std::vector<ProbeReading> readings;
        for (const MethodChoice& method : methods) {
            scene.SetMethod(method);
            scene.DrawFrame();
            ProbeReading reading;
            if (!scene.Probe(method, options.probeX, options.probeY, reading)) {
                return Fail(
                    QStringLiteral("texelscope-render: the probe could not read the "
                                   "texels back from the texture"));
            }
            reading.draftReduction = draft;
            readings.push_back(reading);
        }
        ShowMethods(scene, options);
        Print(stdout, CProbeJson::Format(readings, options.probeAllTaps));
    }
    if (options.benchFrames > 0) {
        Print(stdout,
              QStringLiteral("frame ") + TimeFrames(scene, options.benchFrames, false).Summary() +
                  QStringLiteral("\nframe+readback ") +
                  TimeFrames(scene, options.benchFrames, true).Summary() + QLatin1Char('\n'));
    } else {
        scene.DrawFrame();
    }
    // The picture is still drawn, with the failed tiles marked as the window marks them; a script
    // must hear of it all the same.
    const QString failures = scene.ShaderFailures();
    if (!failures.isEmpty()) {
        Print(stderr,
              QStringLiteral("texelscope-render: warning: a shader did not build:\n") + failures);
    }
    if (options.stats) {
        CompareStats stats;
        if (!scene.CompareStatsOfLastFrame(stats)) {
            return Fail(QStringLiteral("texelscope-render: the compared views could not be read"));
        }
        Print(stdout,
              QString::fromStdString(CompareImages::FormatStats(stats)) + QLatin1Char('\n'));
        if (draft > 1) {
            Print(stdout, QStringLiteral("draft decode 1/%1: the views are not the kernels on the "
                                         "picture's own texels\n")
                              .arg(draft));
        }
    }
    if (options.output.isEmpty()) {
        return 0;
    }
    // A 16-bit picture's view is read and written with its 16 bits (a PNG; a BMP takes 8).
    // "-" is always a PNG, on standard output, for a pipe; nothing else is printed there then.
    const bool toStandardOutput = options.output == QLatin1String(RenderOptions::kStandardOutput);
    ImageBuffer view;
    CImageIO io;
    SaveStatus saved;
    if (!scene.ReadMainView(view)) {
        saved.failure = SaveFailure::NothingToSave;
    } else if (toStandardOutput ? !io.WritePng(STDOUT_FILENO, view)
                                : !io.SavePictureFile(options.outputPath, view)) {
        saved = io.LastSaveStatus();
    }
    if (!saved.Saved()) {
        Print(stderr,
              Said(PictureMessage::OneLine(PictureMessage::Text(
                  saved, toStandardOutput ? QStringLiteral("standard output") : options.output))));
        return kExitFailure;
    }
    return 0;
}

// Each picture in turn, in one scene, stopping at the first that fails.
int RenderAll(const RenderOptions& options) {
    // Never destroyed: the run ends the process, which takes the context and every object in it
    // along without the driver's teardown, tens of milliseconds of a run's time. A sanitizer build
    // tears everything down, so that the leak check sees a clean end.
#ifdef __SANITIZE_ADDRESS__
    const std::unique_ptr<CHeadlessScene> owner = std::make_unique<CHeadlessScene>();
    CHeadlessScene& scene = *owner;
#else
    CHeadlessScene& scene = *new CHeadlessScene;
#endif
    int status = Render(options, scene, true);
    RenderOptions next = options;
    next.morePictures.clear();
    for (qsizetype i = 0; status == 0 && i < options.morePictures.size(); ++i) {
        next.picture = options.morePictures[i];
        next.picturePath = options.morePicturePaths[static_cast<std::size_t>(i)];
        status = Render(next, scene, false);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // As the system's bytes: a file name need not be valid in any encoding.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QByteArray(argv[i]));
    }
    const CRenderCommandLine::Result parsed = CRenderCommandLine::Parse(arguments);
    switch (parsed.action) {
        case CRenderCommandLine::Action::Help:
            Print(stdout, CRenderCommandLine::Usage());
            return 0;
        case CRenderCommandLine::Action::Version:
            Print(stdout, CRenderCommandLine::VersionText() + QLatin1Char('\n'));
            return 0;
        case CRenderCommandLine::Action::UsageError:
            return UsageError(parsed.reason);
        case CRenderCommandLine::Action::Kernel:
            // The plot's fonts need the application; the tables need nothing.
            if (!parsed.options.plot.isEmpty()) {
                break;
            }
            Print(stdout, QString::fromStdString(kernels::FormatKernelTables(kernels::SampleKernel(
                              parsed.options.kernel.Description(), parsed.options.samples))));
            return 0;
        case CRenderCommandLine::Action::BcMap:
            break;
        case CRenderCommandLine::Action::ListMethods:
            Print(stdout, MethodListText());
            return 0;
        case CRenderCommandLine::Action::Identify:
        case CRenderCommandLine::Action::MakePattern: {
            const IdentifyCommand::Outcome outcome =
                parsed.action == CRenderCommandLine::Action::Identify
                    ? IdentifyCommand::Identify(parsed.options)
                    : IdentifyCommand::MakePattern(parsed.options);
            Print(stdout, outcome.output);
            Print(stderr, outcome.error);
            return outcome.status;
        }
        case CRenderCommandLine::Action::Render:
        case CRenderCommandLine::Action::Resize:
        case CRenderCommandLine::Action::Reference:
            break;
    }
    if (!parsed.options.picture.isEmpty()) {
        HugePages::RestartWithHugePages(argv);
    }
    // The glyphs are rasterised by Qt, which needs a platform but no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A run draws a few quads, whose handful of vertices a software driver's vertex interpreter
    // transforms at once; through its compiler they would cost a compile (some 20 ms) on every run
    // whose shader cache is cold. Drivers with hardware vertex processing have no such setting.
    if (!qEnvironmentVariableIsSet("DRAW_USE_LLVM")) {
        qputenv("DRAW_USE_LLVM", "0");
    }
    // A script's standard error is for failures; QT_LOGGING_RULES can still bring the shader
    // sizes back.
    QLoggingCategory::setFilterRules(QStringLiteral("texelscope.shader.debug=false"));
    CStartupRuntimeDir runtimeDir;
    QGuiApplication application(argc, argv);
    runtimeDir.Release();
    int status = 0;
    if (parsed.action == CRenderCommandLine::Action::BcMap) {
        status = CBcMap::Shared().Render().save(parsed.options.bcMap, "PNG")
                     ? 0
                     : Fail(QStringLiteral("texelscope-render: %1 could not be written")
                                .arg(parsed.options.bcMap));
    } else if (parsed.action == CRenderCommandLine::Action::Kernel) {
        status = WritePlots(parsed.options, {parsed.options.kernel}, false);
    } else if (parsed.action == CRenderCommandLine::Action::Resize) {
        status = ResizeRuns::Resize(parsed.options);
    } else if (parsed.action == CRenderCommandLine::Action::Reference) {
        status = ResizeRuns::Reference(parsed.options);
    } else {
        status = RenderAll(parsed.options);
    }
    // Everything the run makes is written and flushed; the rest is the system's to reclaim.
    std::fflush(stdout);
    std::fflush(stderr);
#ifdef __SANITIZE_ADDRESS__
    return status;
#else
    std::_Exit(status);
#endif
}
