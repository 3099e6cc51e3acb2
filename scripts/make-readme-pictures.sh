#!/usr/bin/env bash
# Regenerates the README's pictures in docs/: with texelscope-render, one method, All In One with
# its seven methods and with seven kernels of the family, a region at four times the window's
# size, the Siemens star minified without and with the prefilter, a region in gamma and in linear
# light side by side, a view with the clipping shown and a transparent picture over the
# checkerboard; with the window under a virtual display, at 1900 x 1150 as on a large screen, a
# 3:2 photo-like picture fitted, status line and all, a probe pinned, two methods compared in a
# split view and as their difference, the curve area's frequency response, All In One set to
# seven kernels of the family through the tile-set dialog, the round-trip scores' dialog and the
# views with the controls hidden. Builds the programs first when
# they are out of date. Needs ImageMagick, xdotool and xvfb (apt-get install imagemagick xdotool
# xvfb).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TEXELSCOPE_BUILD_DIR:-$root/build}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target texelscope-render texelscope
render=$build/cli/texelscope-render
docs=$root/docs
mkdir -p "$docs"

# The start-up region of the built-in picture through the Catmull-Rom kernel.
"$render" --method catmull-rom --output "$docs/method-catmull-rom.png"
# The seven methods side by side on the same region.
"$render" --method all --output "$docs/all-in-one.png"
# All In One set to seven kernels, cubics and the family's wider ones, on the chart's single bright
# texels on black: each dot is its kernel's footprint, blur and ringing alike.
"$render" --tiles catmull-rom,mitchell,lanczos2,lanczos3,lanczos4,spline36,robidoux \
  --region 0.64,0.31,0.04 --output "$docs/all-in-one-family.png"
# The built-in picture's lettering, magnified about eighteen times, at 3200 x 2400.
"$render" --method catmull-rom --region 0.45,0.09,0.17 --size 3200x2400 \
  --output "$docs/region-4x.png"
# Where the chart's colour squares meet, through the GLSL bilinear shader: in gamma (left) the
# blends between them darken, in linear light (right) they keep their brightness.
"$render" --method bilinear --region 0.7635,0.5905,0.012 --size 400x300 \
  --output "$docs/linear-light-gamma.png"
"$render" --method bilinear --linear-light --region 0.7635,0.5905,0.012 --size 400x300 \
  --output "$docs/linear-light-linear.png"
convert "$docs/linear-light-gamma.png" "$docs/linear-light-linear.png" +append \
  "$docs/linear-light-side-by-side.png"
rm "$docs/linear-light-gamma.png" "$docs/linear-light-linear.png"
# The lettering through Catmull-Rom with the clipping shown: magenta where the ringing rose above
# white, cyan where it fell below black.
"$render" --method catmull-rom --show-clipping --region 0.45,0.09,0.17 \
  --output "$docs/show-clipping.png"

# The chart's Siemens star with the whole chart fitted into 400 x 300 (2.56 texels a pixel)
# through Catmull-Rom, unfiltered and prefiltered, side by side at three times the size: the
# sampled view makes moire of the star's centre, the widened kernel greys it.
star=$(mktemp -d)
"$render" --fit --size 400x300 --method catmull-rom --output "$star/off.png"
"$render" --fit --size 400x300 --method catmull-rom --prefilter --output "$star/on.png"
for view in off on; do
  convert "$star/$view.png" -crop 100x99+101+1 +repage -filter point -resize 300% \
    "$star/$view-star.png"
done
convert "$star/off-star.png" -size 12x297 xc:white "$star/on-star.png" +append \
  "$docs/prefilter-star.png"
rm -rf "$star"

# A picture with transparency of our own (a half-transparent disc and an opaque square on nothing)
# through Catmull-Rom at fit, over the checkerboard.
alpha=$(mktemp -d)
convert -size 160x120 xc:none -fill 'rgba(255,75,56,0.5)' -draw 'circle 90,60 90,15' \
  -fill 'rgb(40,120,255)' -draw 'rectangle 20,20 60,60' "$alpha/alpha.png"
"$render" --method catmull-rom --fit --background checker --output "$docs/transparency.png" \
  "$alpha/alpha.png"
rm -rf "$alpha"

# A photo-like 3:2 picture of our own (a seeded plasma with a disc on it), fitted in the window
# with the pointer over the disc's edge so the status line reports a texel.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window is taken at 1900 x 1150, as on a large screen: 304 pixels wider and 440 higher than
# its first size, which the render area takes. So the "Compare" strip is 440 pixels lower and the
# column of controls 304 pixels further right than at the first size; the main view is
# 1025 x 1040 and the overview 276 x 207 at (1043, 832) in the window.
size_x=1900
size_y=1150
# Runs STEPS (a shell text) against the window under a virtual display: the program starts on
# PICTURE (none when empty) from settings of its own (not the user's, nor an earlier run's), its
# window is found as $window, put at 0, 0 and sized, the steps run with the further arguments as
# "$2" on, and the program is ended.
in_window() {
  local picture=$1 steps=$2
  shift 2
  rm -rf "$work/config"
  XDG_CONFIG_HOME=$work/config PICTURE=$picture SIZE_X=$size_x SIZE_Y=$size_y \
    xvfb-run -a -s "-screen 0 2000x1300x24" bash -c '
  "$1" ${PICTURE:+"$PICTURE"} & program=$!
  for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name " - Texelscope$" 2>/dev/null | head -n 1) &&
      [[ -n $window ]] && break
    sleep 0.2
  done
  sleep 1.5
  xdotool windowmove "$window" 0 0
  xdotool windowsize "$window" "$SIZE_X" "$SIZE_Y"
  sleep 1
  '"$steps"'
  kill "$program"
' _ "$build/app/texelscope" "$@"
}

convert -seed 7 -size 1500x1000 plasma:fractal -blur 0x2 \
  -fill 'rgb(240,220,60)' -draw 'circle 750,500 750,200' "$work/photo-3x2.png"
in_window "$work/photo-3x2.png" '
  xdotool key --window "$window" f
  sleep 1
  # Taken before the render area'"'"'s tooltip would appear over the pointer.
  xdotool mousemove 320 533
  sleep 0.3
  geometry=$(xdotool getwindowgeometry --shell "$window")
  eval "$geometry"
  import -window root -crop "${WIDTH}x${HEIGHT}+0+0" "$2"
' "$docs/window-photo-fit.png"

# The built-in chart through the Catmull-Rom kernel at about 19 view pixels a texel, a probe
# pinned by a click just inside a white square's left edge, where the kernel's negative lobes
# show.
in_window '' '
  xdotool key --window "$window" 7
  for _ in $(seq 40); do xdotool key --window "$window" plus; done
  sleep 0.5
  xdotool mousemove 663 568 click 1
  sleep 0.5
  xdotool mousemove 1700 1000
  sleep 0.3
  geometry=$(xdotool getwindowgeometry --shell "$window")
  eval "$geometry"
  import -window root -crop "${WIDTH}x${HEIGHT}+0+0" "$2"
' "$docs/window-probe.png"

# Catmull-Rom (A) against the B-spline (B) on the built-in chart at about 15 view pixels a texel:
# the split view with the probe pinned on the white bar left of the divider, then the same
# region as the difference at gain 4. The window stands at 0, 0; the "Compare" strip's row of
# controls is at y = 1124 (Split at x = 76, Difference 192, A's list 373, B's 555, the gain 795).
in_window '' '
  xdotool key --window "$window" 7
  xdotool mousemove 76 1124 click 1
  sleep 0.4
  # A: from OpenGL Linear down to Catmull-Rom; B: from Catmull-Rom up to the B-spline.
  xdotool mousemove 373 1124 click 1
  sleep 0.4
  xdotool key Down Down Down Down Down Return
  sleep 0.3
  xdotool mousemove 555 1124 click 1
  sleep 0.4
  xdotool key Up Return
  sleep 0.3
  for _ in $(seq 30); do xdotool key --window "$window" plus; done
  sleep 0.5
  xdotool mousemove 300 708 click 1
  sleep 0.3
  xdotool mousemove 1700 1000
  sleep 0.5
  geometry=$(xdotool getwindowgeometry --shell "$window")
  eval "$geometry"
  import -window root -crop "${WIDTH}x${HEIGHT}+0+0" "$2"
  xdotool key --window "$window" p
  xdotool mousemove 192 1124 click 1
  sleep 0.4
  xdotool mousemove 795 1124 click 1
  sleep 0.4
  xdotool key Down Return
  sleep 0.3
  xdotool mousemove 1700 1000
  sleep 1
  import -window root -crop "${WIDTH}x${HEIGHT}+0+0" "$3"
' "$docs/window-split.png" "$docs/window-difference.png"

# The curve area showing Catmull-Rom's frequency response (R switches the plot), with its caption,
# at twice its size, pixel for pixel.
in_window '' '
  xdotool key --window "$window" 7
  sleep 0.3
  xdotool key --window "$window" r
  sleep 0.5
  xdotool mousemove 1700 1000
  sleep 0.3
  # The curve area is 165 x 130 at (1336, 286); its caption sits above it.
  import -window root -crop 177x154+1330+268 +repage -filter point -resize 200% "$2"
' "$docs/frequency-response.png"

# The window with All In One set to seven kernels through its tile-set dialog (T): the first
# list moved down to Catmull-Rom, the others chosen by typing a name, Return for OK. Then a click
# in the overview centres the region on the chart's single bright texels (as for
# all-in-one-family.png) and Zoom+ closes in on them.
in_window '' '
  xdotool key --window "$window" t
  sleep 1
  for _ in $(seq 6); do xdotool key Down; done
  for name in mitchell lanczos2 lanczos3 lanczos4 spline36 robidoux; do
    xdotool key Tab
    sleep 0.2
    xdotool type --delay 60 "$name"
    sleep 1.2
  done
  xdotool key Return
  sleep 1
  # The overview is 276 x 207 at (1043, 832) in the window: picture point (0.66, 0.33).
  xdotool mousemove 1225 971 click 1
  sleep 0.5
  for _ in $(seq 50); do xdotool key --window "$window" plus; done
  sleep 0.5
  xdotool mousemove 1700 1000
  sleep 0.5
  geometry=$(xdotool getwindowgeometry --shell "$window")
  eval "$geometry"
  import -window root -crop "${WIDTH}x${HEIGHT}+0+0" "$2"
' "$docs/window-kernel-family.png"

# The round-trip scores of the built-in chart in their dialog (S), once worked out.
in_window '' '
  xdotool key --window "$window" s
  for _ in $(seq 60); do
    sleep 0.5
    scores=$(xdotool search --onlyvisible --name "^Round-Trip Scores$" 2>/dev/null | head -n 1) &&
      [[ -n $scores ]] && break
  done
  sleep 8
  eval "$(xdotool getwindowgeometry --shell "$scores")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
' "$docs/window-scores.png"

# The views alone: Tab hides the controls around them, All In One on the start-up region.
in_window '' '
  xdotool key --window "$window" 8
  sleep 0.5
  xdotool key --window "$window" Tab
  sleep 1
  xdotool mousemove 1950 1250
  sleep 0.3
  import -window root -crop "${SIZE_X}x${SIZE_Y}+0+0" "$2"
' "$docs/window-bare.png"

echo "Wrote the pictures in $docs"
