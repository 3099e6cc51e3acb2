/*
 * Owns the benchmarks' shared scene; a failed start prints its reason and ends the process.
 */
#include "BenchScene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CHeadlessScene.h"

namespace {

std::unique_ptr<CHeadlessScene> g_Scene;

}  // namespace

namespace BenchScene {

void Create() {
    g_Scene = std::make_unique<CHeadlessScene>();
    if (!g_Scene->Init()) {
        std::fprintf(stderr, "%s\n", g_Scene->InitFailure().c_str());
        std::exit(1);
    }
    const QString message = g_Scene->LoadStartPicture();
    if (!message.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::exit(1);
    }
}

CHeadlessScene& Get() {
    // Valid only between Create and Destroy.
    return *g_Scene;
}

void Destroy() {
    // Released explicitly, as a global's destructor would run after main's QGuiApplication is
    // gone.
    g_Scene.reset();
}

}  // namespace BenchScene
