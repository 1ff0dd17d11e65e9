#!/usr/bin/env bash
# Configures and builds one configuration: `tools/build.sh` (Release, in build/) or
# `tools/build.sh asan` (AddressSanitizer + UndefinedBehaviorSanitizer with clang, in build-asan/,
# the fuzz targets included).
# BAYPARK_JOBS sets how many compile jobs run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-release}"
case "$config" in
  release) dir=build; flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  # -O1 -g1: sanitiser reports keep file and line while the build stays quick. Clang, with the
  # libFuzzer targets: the suites and the fuzz targets share one set of instrumented libraries
  # (tools/fuzz.sh runs the targets from here after the suite, see tools/test.sh).
  asan) dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -g1" -DCMAKE_CXX_COMPILER=clang++
                               -DBAYPARK_SANITIZE=ON -DBAYPARK_FUZZ=ON -DBAYPARK_BENCH=OFF) ;;
  debug) dir=build-debug; flags=(-DCMAKE_BUILD_TYPE=Debug) ;;
  *) echo "tools/build.sh: configuration must be release, asan or debug, not \"$config\"" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja -DBAYPARK_ONLY= "${flags[@]}"
cmake --build "$dir" -j"${BAYPARK_JOBS:-$(nproc)}"
