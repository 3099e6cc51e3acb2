#!/bin/sh
# Runs texelscope-render beside libvips on the same files with hyperfine and prints how long
# Texelscope takes for each as a ratio of libvips' time, and the peak memory of the large loads.
#
#   bench/compare-peers.sh [BUILD_DIR] [RUNS]
#
# 1. The default 800 x 600 Catmull-Rom view of a 1024 x 768 8-bit PNG written as PNG, whole
#    process, against `vips affine ... --interpolate bicubic` to PNG.
# 2. A 48-megapixel JPEG and a PNG of the same size loaded to the texture (a tiny view written),
#    against `vips avg` decoding it alone; peak memory against 1.15 x the picture's RGBA bytes +
#    100 MiB.
# 3. The same 1024 x 768 PNG resized to 4096 x 3072 through lanczos3 and written as PNG, whole
#    process, against `vips resize 4 --kernel lanczos3` to PNG.
# 4. An 800 x 600 Catmull-Rom view of a 256 x 192 region of the 1024 x 768 PNG (3.125 x), written
#    as PNG, against `vips crop` + `vips resize --kernel cubic` (one shell running both), with
#    Mesa's shader cache off (MESA_SHADER_CACHE_DISABLE=true, as on a new machine) and warm.
# 5. A 6000 x 4000 JPEG shrunk to fit 800 x 600 through Lanczos 3 (`--fit --prefilter`) against
#    `vips resize 0.1333 --kernel lanczos3`, and against `vipsthumbnail -s 800x600` (also with
#    --draft, where the build has it); peak memory against `vips resize`'s.
# The pictures are made in a temporary folder with vips and removed afterwards. Each comparison
# runs ROUNDS times, the two programs taking turns, and the ratio is of the medians over all runs.
# Needs hyperfine, vips (libvips-tools), python3 and GNU time (/usr/bin/time).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$(dirname "$here")/build}" && pwd)
runs=${2:-10}
rounds=${ROUNDS:-3}
render=$build/cli/texelscope-render
for tool in hyperfine vips python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "compare-peers: $tool is missing" >&2; exit 1; }
done
[ -x "$render" ] || { echo "compare-peers: no $render; build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

# Smooth noise in three independent channels: photo-like enough for both encoders and decoders.
picture() {  # WIDTH HEIGHT OUT
    for band in 1 2 3; do
        vips gaussnoise "n$band.v" "$1" "$2" --mean 128 --sigma 60
    done
    vips bandjoin "n1.v n2.v n3.v" joined.v
    vips gaussblur joined.v blurred.v 2
    vips cast blurred.v "$3" uchar
    rm -f n1.v n2.v n3.v joined.v blurred.v
}
picture 1024 768 small.v
vips copy small.v small.png
picture 8000 6000 large.v
vips copy large.v large.jpg[Q=90]
vips copy large.v large.png
picture 6000 4000 photo.v
vips copy photo.v photo.jpg[Q=90]
rm -f small.v large.v photo.v

# Runs A and B in turns and prints median(A) / median(B).
ratio() {  # NAME A B
    : > times.txt
    round=1
    while [ "$round" -le "$rounds" ]; do
        hyperfine -N -w 2 -r "$runs" --export-json "round$round.json" "$2" "$3" >/dev/null
        round=$((round + 1))
    done
    python3 - "$1" round*.json <<'PY'
import json, statistics, sys
name, files = sys.argv[1], sys.argv[2:]
times = [[], []]
for path in files:
    for i, result in enumerate(json.load(open(path))["results"]):
        times[i] += result["times"]
a, b = (statistics.median(t) for t in times)
print(f"{name}: {a * 1000:.1f} ms vs {b * 1000:.1f} ms, ratio {a / b:.2f}")
PY
    rm -f round*.json
}

echo "Texelscope / libvips, median of $((runs * rounds)) runs each:"
ratio "1. view of a 1024 x 768 PNG written as PNG" \
    "$render --method catmull-rom small.png --output view.png" \
    "vips affine small.png vips.png '0.78125 0 0 0.78125' --interpolate bicubic"
ratio "2. 48 MP JPEG to the texture" \
    "$render --size 16x12 large.jpg --output tiny.bmp" "vips avg large.jpg"
ratio "2. 48 MP PNG to the texture" \
    "$render --size 16x12 large.png --output tiny.bmp" "vips avg large.png"
ratio "3. a 1024 x 768 PNG resized to 4096 x 3072 through lanczos3, as PNG" \
    "$render small.png --resize 4096x3072 --method lanczos3 --output resized.png" \
    "vips resize small.png vips-resized.png 4 --kernel lanczos3"

region="--method catmull-rom --region 0.375,0.375,0.25 small.png --output view.png"
crop="sh -c 'vips crop small.png crop.v 384 288 256 192 && vips resize crop.v vips.png 3.125 --kernel cubic'"
ratio "4. region of a 1024 x 768 PNG to 800 x 600, shader cache off" \
    "env MESA_SHADER_CACHE_DISABLE=true $render $region" "$crop"
ratio "4. the same, shader cache warm" "$render $region" "$crop"
fit="--method lanczos3 --fit --prefilter photo.jpg --output fit.png"
ratio "5. 6000 x 4000 JPEG to fit 800 x 600, Lanczos 3" \
    "$render $fit" "vips resize photo.jpg resized.png 0.1333 --kernel lanczos3"
ratio "5. the same against vipsthumbnail" \
    "$render $fit" "vipsthumbnail -s 800x600 photo.jpg -o thumb.png"
if "$render" --help | grep -q -e '--draft'; then
    ratio "5. the same with --draft against vipsthumbnail" \
        "$render --draft $fit" "vipsthumbnail -s 800x600 photo.jpg -o thumb.png"
fi
peak=$(/usr/bin/time -f %M "$render" $fit 2>&1 >/dev/null | tail -n 1)
vipspeak=$(/usr/bin/time -f %M vips resize photo.jpg resized.png 0.1333 --kernel lanczos3 2>&1 \
           >/dev/null | tail -n 1)
python3 -c "print(f'5. peak memory: {$peak / 1024:.0f} MiB vs {$vipspeak / 1024:.0f} MiB, ratio {$peak / $vipspeak:.2f}')"

# The peak resident memory against 1.15 x RGBA bytes + 100 MiB.
limit=$(python3 -c "print(int((1.15 * 8000 * 6000 * 4 + 100 * 2**20) / 1024))")
for file in large.jpg large.png; do
    peak=$(/usr/bin/time -f %M "$render" --size 16x12 "$file" --output tiny.bmp 2>&1 >/dev/null |
           tail -n 1)
    python3 -c "print(f'peak memory, $file: {$peak / 1024:.0f} MiB of at most {$limit / 1024:.0f} MiB, ratio {$peak / $limit:.2f}')"
done
