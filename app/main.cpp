#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

#include "CTexelscopeApp.h"

namespace {

bool HasDisplay() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "texelscope: no display is set; run it under a virtual one: "
                     "xvfb-run -a %s%s\n",
                     argv[0], argc > 1 ? " [PICTURE]" : "");
        return 1;
    }
    CTexelscopeApp::SetDefaultSurfaceFormat();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Texelscope"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Compares image interpolation methods."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("picture"),
                                 QStringLiteral("A picture to show instead of the built-in one."),
                                 QStringLiteral("[PICTURE]"));
    parser.process(application);
    const QStringList pictures = parser.positionalArguments();
    CTexelscopeApp app;
    return app.InitInstance(pictures.isEmpty() ? QString() : pictures.front());
}
