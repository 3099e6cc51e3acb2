#!/usr/bin/env bash
# Regenerates the README's pictures in docs/ with texelscope-render: one method, All In One, and
# a region at four times the window's size. Builds the renderer first when it is out of date.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TEXELSCOPE_BUILD_DIR:-$root/build}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target texelscope-render
render=$build/cli/texelscope-render
docs=$root/docs
mkdir -p "$docs"

# The start-up region of the built-in picture through the Catmull-Rom kernel.
"$render" --method catmull-rom --output "$docs/method-catmull-rom.png"
# The seven methods side by side on the same region.
"$render" --method all --output "$docs/all-in-one.png"
# The built-in picture's lettering, magnified about eighteen times, at 3200 x 2400.
"$render" --method catmull-rom --region 0.45,0.09,0.17 --size 3200x2400 \
  --output "$docs/region-4x.png"

echo "Wrote $docs/method-catmull-rom.png, $docs/all-in-one.png and $docs/region-4x.png"
