/*
 * Runs the registered benchmarks on one shared scene, offscreen unless a platform is already
 * chosen. The platform must be set before QGuiApplication reads it, and the scene lives within the
 * application's lifetime.
 */
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLoggingCategory>

#include "BenchScene.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QLoggingCategory::setFilterRules(QStringLiteral("texelscope.shader.debug=false"));
    QGuiApplication application(argc, argv);
    // Removes the flags it knows, so whatever remains is reported as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    BenchScene::Create();
    benchmark::RunSpecifiedBenchmarks();
    BenchScene::Destroy();
    benchmark::Shutdown();
    return 0;
}
