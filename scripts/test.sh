#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, gl (headless EGL) and gui (under
# xvfb-run when no display is set).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TEXELSCOPE_BUILD_DIR:-$root/build}
jobs=$(nproc)
cd "$build"
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$jobs" "$@"
fi
exec ctest --output-on-failure -j "$jobs" "$@"
