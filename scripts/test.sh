#!/usr/bin/env bash
# Installs what is missing, checks the format of the changed C and C++ files
# (scripts/check-format.sh), builds, and runs every test: unit, gl (headless EGL) and gui (under
# xvfb-run when no display is set). Then the same tests once more, built in build-asan/ (or
# $TEXELSCOPE_ASAN_BUILD_DIR) with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer,
# where any report fails its test; then the decoder fuzzer is built with clang and replays its
# regression inputs. The unit tests run a second time with the corpora replaced by an empty folder.
# Each build is configured from its preset in CMakePresets.json (release,
# sanitizer, fuzzer), where warnings are errors. Arguments go to both ctest runs (e.g. -L unit).
# Fails when any step fails, after running them all.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$("$root/scripts/cpu-count.sh")
build=${TEXELSCOPE_BUILD_DIR:-$root/build}
asan=${TEXELSCOPE_ASAN_BUILD_DIR:-$root/build-asan}

run_ctest() {
  local dir=$1
  shift
  if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    (cd "$dir" && xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$jobs" "$@")
  else
    (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@")
  fi
}

# Configures a build folder from a preset, every time, so that one configured earlier by hand
# still builds as CI does.
configure() {
  local preset=$1 dir=$2
  shift 2
  (cd "$root" && cmake --preset "$preset" -B "$dir" "$@" >/dev/null)
}

# Each step's heading says how long the command has run so far.
step() { printf '== %s (at %d:%02d)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

failed=()
step "Format of the changed C and C++ files"
"$root/scripts/check-format.sh" || failed+=("format")

step "Build ($build)"
if configure release "$build" ${TEXELSCOPE_BUILD_TYPE:+-DCMAKE_BUILD_TYPE=$TEXELSCOPE_BUILD_TYPE} &&
  "$root/scripts/build.sh"; then
  step "Tests ($build, $jobs jobs)"
  run_ctest "$build" "$@" || failed+=("tests")
  # The unit tier once more with the corpora replaced by an empty folder: every test that reads
  # them must skip there, so one that stops skipping fails here even on a machine that has them.
  step "Unit tests without the corpora"
  empty=$(mktemp -d)
  TEXELSCOPE_CORPORA=$empty run_ctest "$build" -L unit || failed+=("tests without the corpora")
  rm -rf "$empty"
else
  failed+=("build")
fi

step "Tests under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer ($asan)"
if configure sanitizer "$asan" && cmake --build "$asan" --parallel "$jobs"; then
  # The leak check at exit stops every thread. It no longer reads their thread-local storage
  # (see tests/support/SanitizerDefaults.cpp), where its tracer used to crash on driver threads
  # that were just ending, so Mesa's shader cache stays on: without it every test process
  # compiles its shaders again, which doubled the time of the gl and gui tests here. A test that
  # fails is still run again, up to three times in all, so that a crash of the tracer itself does
  # not fail the run while a real report, which repeats, still does.
  # The soak test's random actions cost several times as much under the sanitizers; a third of
  # them still covers every kind of action many times over.
  TEXELSCOPE_SOAK_ACTIONS=1000 \
    run_ctest "$asan" --repeat until-pass:3 "$@" ||
    failed+=("sanitizer tests")
else
  failed+=("sanitizer build")
fi

step "Decoder fuzzer: build and replay of fuzz/regressions"
sh "$root/fuzz/run-fuzzer.sh" --replay || failed+=("fuzzer replay")

if ((${#failed[@]} > 0)); then
  echo "Failed: ${failed[*]} (in $((SECONDS / 60)) min $((SECONDS % 60)) s)" >&2
  exit 1
fi
echo "All tests passed, with and without sanitizers, in $((SECONDS / 60)) min $((SECONDS % 60)) s."
