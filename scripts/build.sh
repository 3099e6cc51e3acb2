#!/usr/bin/env bash
# Configures and builds Texelscope in build/ (or $TEXELSCOPE_BUILD_DIR), with as many jobs as
# there are processors to use (scripts/cpu-count.sh). An optimised build without debug information
# by default, which compiles markedly faster; TEXELSCOPE_BUILD_TYPE=RelWithDebInfo for debugging.
# A new build folder is configured from the "release" preset, where warnings are errors.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TEXELSCOPE_BUILD_DIR:-$root/build}
jobs=$("$root/scripts/cpu-count.sh")
if [[ ! -f $build/CMakeCache.txt ]]; then
  (cd "$root" &&
    cmake --preset release -B "$build" -DCMAKE_BUILD_TYPE="${TEXELSCOPE_BUILD_TYPE:-Release}")
fi
cmake --build "$build" --parallel "$jobs"
