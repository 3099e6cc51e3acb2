#!/bin/sh
# Times the window from its start to its first frame of a picture against texelscope-render
# writing the same view, whole processes, with hyperfine: a 1024 x 768 PNG, the window's start
# method (OpenGL Linear) and region, fresh settings, on one virtual display for both. The window
# closes itself after the frame (TEXELSCOPE_EXIT_AFTER_FIRST_FRAME).
#
#   bench/window-first-frame.sh [BUILD_DIR] [RUNS]
#
# Prints hyperfine's table and the ratio window / render of the medians. Needs hyperfine, Xvfb,
# python3 and vips (libvips-tools) for the picture.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$(dirname "$here")/build}" && pwd)
runs=${2:-10}
for tool in hyperfine Xvfb python3 vips; do
    command -v "$tool" >/dev/null || { echo "window-first-frame: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
cd "$work"

vips gaussnoise noise.v 1024 768 --sigma 40 --mean 128
vips bandjoin "noise.v noise.v noise.v" rgb.v
vips cast rgb.v picture.png uchar

# A display of its own, its number free of the ones in use.
display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
sleep 1
export DISPLAY=":$display"
export XDG_CONFIG_HOME="$work/config"

hyperfine -N -w 2 -r "$runs" --export-json times.json \
    "$build/cli/texelscope-render --method linear --output view.png picture.png" \
    "env TEXELSCOPE_EXIT_AFTER_FIRST_FRAME=1 $build/app/texelscope picture.png"
python3 - <<'PY'
import json
r = json.load(open("times.json"))["results"]
print("window / render: %.2f" % (r[1]["median"] / r[0]["median"]))
PY
