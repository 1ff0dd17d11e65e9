#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer, in
# build-fuzz/ or $BAYPARK_FUZZ_BUILD) and runs each for a bounded time on its committed seed
# corpus in fuzz/corpus/.
#   tools/fuzz.sh            every target, BAYPARK_FUZZ_SECONDS each (default 20)
#   tools/fuzz.sh NAME       one target (scene_loader, input_script or config_document)
# New inputs found while running go to a scratch folder, not into the committed corpus; a
# crashing input is kept as <build folder>/<target>-crash-* and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${BAYPARK_FUZZ_SECONDS:-20}"
if [ $# -gt 0 ]; then targets=("$@"); else targets=(scene_loader input_script config_document); fi
# BAYPARK_FUZZ_BUILD names a build folder that already has the fuzz targets (tools/test.sh asan
# passes build-asan); by default they get a build of their own in build-fuzz/.
build="${BAYPARK_FUZZ_BUILD:-build-fuzz}"
if [ -z "${BAYPARK_FUZZ_BUILD:-}" ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
    -DCMAKE_CXX_COMPILER=clang++ -DBAYPARK_FUZZ=ON -DBAYPARK_TESTS=OFF \
    -DBAYPARK_BENCH=OFF -DBAYPARK_ONLY= >/dev/null
fi
cmake --build "$build" -j"${BAYPARK_JOBS:-$(nproc)}" $(printf -- '--target fuzz_%s ' "${targets[@]}")
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
passed=0
failed=0
for t in "${targets[@]}"; do
  scratch="$(mktemp -d)"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "fuzz: $t for ${seconds} s on fuzz/corpus/$t"
  if "$build/fuzz/fuzz_$t" "$scratch" "fuzz/corpus/$t" "${dict[@]}" \
      -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/$t-" >"$build/$t.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    tail -n 60 "$build/$t.log"
  fi
  grep -E "^Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb" "$build/$t.log" || true
  rm -rf "$scratch"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
