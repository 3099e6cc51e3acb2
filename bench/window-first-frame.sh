#!/bin/sh
# Times the window from its start to its first frame of a picture against texelscope-render
# writing the same view, whole processes, with hyperfine: a 1024 x 768 PNG, the window's start
# method (OpenGL Linear) and region, fresh settings, on one virtual display for both. The window
# closes itself after the frame (TEXELSCOPE_EXIT_AFTER_FIRST_FRAME).
#
#   bench/window-first-frame.sh [BUILD_DIR] [RUNS]
#
# Prints hyperfine's table and the ratio window / render of the medians; then the window's load of
# a 48-megapixel JPEG to its first frame, its time and its peak resident memory against
# 1.15 x its RGBA bytes + 100 MiB. Needs hyperfine, Xvfb, python3, /usr/bin/time and vips
# (libvips-tools) for the pictures.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$(dirname "$here")/build}" && pwd)
runs=${2:-10}
for tool in hyperfine Xvfb python3 vips /usr/bin/time; do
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
vips gaussnoise large.v 8000 6000 --sigma 40 --mean 128
vips bandjoin "large.v large.v large.v" large3.v
vips cast large3.v large.jpg[Q=90] uchar
rm -f noise.v rgb.v large.v large3.v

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
hyperfine -N -w 1 -r 5 "env TEXELSCOPE_EXIT_AFTER_FIRST_FRAME=1 $build/app/texelscope large.jpg" |
    grep -E 'Time|Range'
peak=$(env TEXELSCOPE_EXIT_AFTER_FIRST_FRAME=1 /usr/bin/time -f %M "$build/app/texelscope" large.jpg \
       2>&1 >/dev/null | tail -n 1)
python3 -c "limit = (1.15 * 8000 * 6000 * 4 + 100 * 2**20) / 1024; print(f'48 MP JPEG in the window: peak {$peak} KB of at most {limit:.0f} KB, ratio {$peak / limit:.3f}')"
