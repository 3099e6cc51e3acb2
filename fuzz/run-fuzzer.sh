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
# Memory: a picture may be 16384 x 16384, the largest texture side here. Qt's decoder may hold it
# at 8 bytes a pixel (2 GiB in one block), then our 3-byte rows (768 MiB) beside a converted copy,
# so one allocation may reach 2 GiB and the whole process about 4 GiB before ASan's own share.
# -malloc_limit_mb reports any single block beyond what such a picture needs; -rss_limit_mb
# leaves room for the largest legitimate picture with the sanitizers' overhead.
# -timeout: some libjpeg reproducers in the corpora take seconds by design, and a picture of the
# largest size takes about 35 s to decode twice and check under ASan.
limits="-timeout=60 -rss_limit_mb=8192 -malloc_limit_mb=2304"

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
