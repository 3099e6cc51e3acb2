#!/usr/bin/env bash
# Installs what is missing, builds, and starts Texelscope on its built-in picture (or on the
# picture given as the first argument).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TEXELSCOPE_BUILD_DIR:-$root/build}
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display is set; to run Texelscope on a virtual one: xvfb-run -a $build/app/texelscope $*"
  exit 1
fi
exec "$build/app/texelscope" "$@"
