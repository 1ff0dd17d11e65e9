#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite:
#   tools/test.sh          Release build
#   tools/test.sh asan     AddressSanitizer + UndefinedBehaviorSanitizer build (clang), then the
#                          fuzz targets of the same build for a bounded time (tools/fuzz.sh)
# Window tests run under a virtual X server (Xvfb) with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-release}"
tools/deps.sh
tools/build.sh "$config"
dir=build
[ "$config" = asan ] && dir=build-asan
[ "$config" = debug ] && dir=build-debug
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_ctest() { xvfb-run -a -s "-screen 0 1280x720x24" ctest --test-dir "$dir" --output-on-failure -j"${BAYPARK_JOBS:-$(nproc)}" --timeout 300 "$@"; }
if [ "$config" = asan ]; then
  # Mesa's software GL driver leaks a little at exit from inside the unloaded driver, where no
  # suppression can name it: window tests run without leak detection, everything else with it.
  run_ctest -LE window
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 run_ctest -L window
  BAYPARK_FUZZ_BUILD=build-asan tools/fuzz.sh
else
  run_ctest
fi
