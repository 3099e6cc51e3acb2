#!/bin/sh
# Builds the decoder fuzzer with clang and runs it for a given number of seconds, seeded from
# the shared corpora. Findings (crash-*, leak-*, timeout-*) land in the output folder.
#
#   fuzz/run-fuzzer.sh SECONDS [OUTPUT_FOLDER] [JOBS]
#
# TEXELSCOPE_CORPORA overrides where the corpora are (default: ../shared/corpora beside the
# repository).
set -eu

seconds=${1:?usage: run-fuzzer.sh SECONDS [OUTPUT_FOLDER] [JOBS]}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
output=${2:-$repo/build-fuzz/findings}
jobs=${3:-1}
corpora=${TEXELSCOPE_CORPORA:-$repo/../shared/corpora}
build=$repo/build-fuzz

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target load_image_fuzzer

mkdir -p "$output/corpus"
seeds=""
for folder in png bmp tga jpeg; do
    [ -d "$corpora/$folder" ] && seeds="$seeds $corpora/$folder"
done

cd "$output"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# -timeout: some libjpeg reproducers in the corpora take seconds by design.
# shellcheck disable=SC2086
exec "$build/load_image_fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=6144 \
    -max_len=262144 -jobs="$jobs" -workers="$jobs" -print_final_stats=1 \
    "$output/corpus" $seeds
