#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "CDriverWarmUp.h"
#include "CImageIO.h"
#include "CTexelscopeApp.h"

namespace {

// A variable counts once it exists, even with an empty value; QT_QPA_PLATFORM counts because it
// can pick a platform without a display.
bool HasDisplay() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

// --help and --version answer without a window, so they need no display either.
bool AsksOnlyForText(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h" || argument == "--version" ||
            argument == "-v" || argument == "--help-all") {
            return true;
        }
    }
    return false;
}

// The bytes of the argument Qt read as `decoded`: a file name need not be valid UTF-8, and Qt's
// decoding of such a name does not give the same bytes back.
NativePath RawArgument(int argc, char* argv[], const QString& decoded) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // The empty test must precede front(), which is undefined on an empty view. A leading dash
        // marks an option until "--" has passed, so "-- -a.png" still finds the file.
        if ((optionsEnded || argument.empty() || argument.front() != '-') &&
            QString::fromLocal8Bit(argv[i]) == decoded) {
            return NativePath{QByteArray(argv[i])};
        }
    }
    // With no match, the decoded text itself becomes the path.
    return NativePath::FromString(decoded);
}

// Shared by both parsers, so the help text and the real parse agree.
void DescribeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Compares image interpolation methods."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("picture"),
                                 QStringLiteral("A picture to show instead of the built-in one."),
                                 QStringLiteral("[PICTURE]"));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (AsksOnlyForText(argc, argv)) {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
        QCommandLineParser parser;
        DescribeCommandLine(parser);
        parser.process(application);  // prints and exits
        return 0;
    }
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "texelscope: no display is set; run it under a virtual one: "
                     "xvfb-run -a %s%s\n",
                     argv[0], argc > 1 ? " [PICTURE]" : "");
        return 1;
    }
    // The window's frames draw a few quads, whose handful of vertices a software driver's vertex
    // interpreter transforms at once; through its compiler they would cost the first frame a
    // compile (some 15 ms). The views are the same bytes either way (the command line sets the
    // same). Drivers with hardware vertex processing have no such setting.
    if (!qEnvironmentVariableIsSet("DRAW_USE_LLVM")) {
        qputenv("DRAW_USE_LLVM", "0");
    }
    CTexelscopeApp::SetDefaultSurfaceFormat();
    QApplication application(argc, argv);
    // Where the window's settings are kept (on Linux ~/.config/Texelscope/Texelscope.conf).
    QApplication::setOrganizationName(QStringLiteral("Texelscope"));
    QApplication::setApplicationName(QStringLiteral("Texelscope"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(application);
    const QStringList pictures = parser.positionalArguments();
    // Started only now: Qt's start-up may still change the environment, which the driver reads.
    const CDriverWarmUp driver;
    CTexelscopeApp app;
    return app.InitInstance(pictures.isEmpty() ? NativePath{}
                                               : RawArgument(argc, argv, pictures.front()));
}
