#!/usr/bin/env bash
# Renders the same views with two builds of texelscope-render and compares the files byte for
# byte: every fixed method and every family kernel, at the start region, at the fit and at the
# fit prefiltered (a 6000 x 4000 picture in the 800 x 600 view, a shrink of 7.5), in gamma and in
# linear light, on an 8-bit and a 16-bit PNG and on the built-in picture, plus All In One, the
# clipping marks, the probe's JSON and a few comparisons. A change that should leave every view as
# it was must print no difference.
#
#   bash scripts/compare-views.sh OLD/texelscope-render NEW/texelscope-render [WORK_DIR]
#
# The pictures are made with ImageMagick (CONVERT names its command when `convert` is not the
# real one). Exit status 0 when every view is identical, 1 when some differ.
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 OLD_RENDERER NEW_RENDERER [WORK_DIR]" >&2
  exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work/old" "$work/new"
convert=${CONVERT:-}
if [[ -z $convert ]]; then
  for candidate in magick convert-im6 convert; do
    if command -v "$candidate" >/dev/null; then
      convert=$candidate
      break
    fi
  done
fi
jobs=$("$(dirname "${BASH_SOURCE[0]}")/cpu-count.sh")

# A gradient with noise over it: every texel differs from its neighbours, and the colour runs
# through the whole range, so that sRGB decoding and rounding show everywhere.
if [[ ! -f $work/pic8.png ]]; then
  "$convert" -size 6000x4000 gradient:'#102080-#f0c020' -attenuate 0.6 +noise Uniform \
    -depth 8 "png24:$work/pic8.png"
fi
if [[ ! -f $work/pic16.png ]]; then
  "$convert" -size 6000x4000 gradient:'#204010-#c0f0e0' -attenuate 0.6 +noise Uniform \
    -depth 16 "png48:$work/pic16.png"
fi

methods=(nearest linear bilinear triangular bell bspline catmull-rom
  mitchell hermite robidoux robidoux-sharp lanczos2 lanczos3 lanczos4 spline16 spline36
  cubic:0.3:0.3 all)
views=("start:" "fit:--fit" "prefilter:--fit --prefilter")
lights=("gamma:" "linear:--linear-light")

# One line per view: its file name, then the renderer's arguments (unquoted, so that no line ends
# in a blank, which xargs would take for a continued line).
list=$work/views.txt
: >"$list"
for picture in pic8 pic16 builtin; do
  for method in "${methods[@]}"; do
    for view in "${views[@]}"; do
      for light in "${lights[@]}"; do
        name="$picture-${method//:/_}-${view%%:*}-${light%%:*}.png"
        args="--method $method ${view#*:} ${light#*:}"
        if [[ $picture != builtin ]]; then
          args="$args -- $work/$picture.png"
        fi
        echo $name $args >>"$list"
      done
    done
  done
done
# The clipping pass, over a view whose kernel overshoots and one that does not.
for method in lanczos3 catmull-rom linear; do
  for light in "${lights[@]}"; do
    echo "clip-$method-${light%%:*}.png" --method $method --show-clipping ${light#*:} \
      -- "$work/pic8.png" >>"$list"
  done
done
# The probe's explanation of one pixel, every tap listed, plain, at the fit and prefiltered.
for method in lanczos3 mitchell catmull-rom; do
  for view in "${views[@]}"; do
    echo "probe-$method-${view%%:*}.json" --method $method ${view#*:} --probe 400,300 \
      --probe-taps -- "$work/pic8.png" >>"$list"
  done
done
for pair in bilinear,lanczos3 catmull-rom,mitchell nearest,spline36; do
  for light in "${lights[@]}"; do
    echo "compare-${pair//,/_}-${light%%:*}.png" --compare $pair --gain 16 ${light#*:} >>"$list"
  done
done

render() {
  local binary=$1 out=$2 name=$3
  shift 3
  # shellcheck disable=SC2068
  if [[ $name == *.json ]]; then
    "$binary" $@ >"$out/$name" 2>"$out/$name.err" || echo "failed: $binary $name" >&2
  else
    "$binary" --output "$out/$name" $@ >/dev/null 2>"$out/$name.err" ||
      echo "failed: $binary $name" >&2
  fi
}
export -f render
for side in old new; do
  binary=$old
  [[ $side == new ]] && binary=$new
  xargs -P "$jobs" -L 1 bash -c 'binary=$0 out=$1; shift; render "$binary" "$out" "$@"' \
    "$binary" "$work/$side" <"$list"
done

differ=0
total=0
while read -r name _; do
  total=$((total + 1))
  if ! cmp -s "$work/old/$name" "$work/new/$name"; then
    echo "differs: $name"
    differ=$((differ + 1))
  fi
done <"$list"
echo "$total views, $((total - differ)) identical, $differ differ (in $work)"
[[ $differ -eq 0 ]]
