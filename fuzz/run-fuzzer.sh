#!/bin/sh
# Builds the decoder fuzzer with clang and runs it for a given number of seconds, seeded from
# the shared corpora. Findings (crash-*, leak-*, timeout-*, oom-*) land in the output folder.
#
#   fuzz/run-fuzzer.sh SECONDS [OUTPUT_FOLDER] [JOBS]
#   fuzz/run-fuzzer.sh --replay     builds, then runs each file of fuzz/regressions once (tests)
#
# TEXELSCOPE_CORPORA overrides where the corpora are (default: ../shared/corpora beside the
# repository). Without corpora the fuzzer starts from the inputs in fuzz/regressions/ alone.
set -eu

seconds=${1:?usage: run-fuzzer.sh SECONDS [OUTPUT_FOLDER] [JOBS] | --replay}
here=$(cd "$(dirname "$0")" && pwd -P)
repo=$(dirname "$here")
output=${2:-$repo/build-fuzz/findings}
jobs=${3:-1}
corpora=${TEXELSCOPE_CORPORA:-$repo/../shared/corpora}
build=$repo/build-fuzz
fuzzer=$build/fuzz/load_image_fuzzer

# The "fuzzer" preset (warnings are errors). A build folder configured from fuzz/ itself, as it
# once was, is configured afresh from the top.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$repo" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
(cd "$repo" && cmake --preset fuzzer >/dev/null)
cmake --build "$build" --target load_image_fuzzer

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Memory: sides go to 65536 and pictures to 2^30 pixels, as the program takes them in tiles, yet
# no input here holds the data of such a picture: a header may not make the program allocate
# past its data. So one allocation may not pass 512 MiB (a picture decoded whole is limited to
# 2^24 pixels by the harness, 128 MiB at Qt's widest layout) nor the process 1 GiB.
# -timeout: some libjpeg reproducers in the corpora take seconds by design.
limits="-timeout=60 -rss_limit_mb=1024 -malloc_limit_mb=512"

if [ "$seconds" = "--replay" ]; then
    # Every input that once found a fault, or that sits at a size limit, must pass again.
    # shellcheck disable=SC2086
    exec "$fuzzer" $limits "$here"/regressions/*
fi

mkdir -p "$output/corpus"
seeds=""
for folder in png bmp tga jpeg; do
    [ -d "$corpora/$folder" ] && seeds="$seeds $corpora/$folder"
done
[ -d "$here/regressions" ] && seeds="$seeds $here/regressions"

# Every seed must fit whole: -max_len is the largest seed rounded up to a mebibyte (at least one).
largest=0
for folder in $seeds "$output/corpus"; do
    size=$(find "$folder" -type f -printf '%s\n' | sort -n | tail -n 1)
    [ -n "$size" ] && [ "$size" -gt "$largest" ] && largest=$size
done
mebibyte=1048576
max_len=$(( (largest + mebibyte - 1) / mebibyte * mebibyte ))
[ "$max_len" -lt "$mebibyte" ] && max_len=$mebibyte

cd "$output"
# shellcheck disable=SC2086
exec "$fuzzer" -max_total_time="$seconds" $limits \
    -max_len="$max_len" -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
    "$output/corpus" $seeds
