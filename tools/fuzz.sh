#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer, in
# build-fuzz/) and runs each for a bounded time on its committed seed corpus in fuzz/corpus/.
#   tools/fuzz.sh            every target, BAYPARK_FUZZ_SECONDS each (default 20)
#   tools/fuzz.sh NAME       one target (scene_loader, input_script or config_document)
# New inputs found while running go to a scratch folder, not into the committed corpus; a
# crashing input is kept as build-fuzz/<target>-crash-* and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${BAYPARK_FUZZ_SECONDS:-20}"
if [ $# -gt 0 ]; then targets=("$@"); else targets=(scene_loader input_script config_document); fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
  -DCMAKE_CXX_COMPILER=clang++ -DBAYPARK_FUZZ=ON -DBAYPARK_TESTS=OFF \
  -DBAYPARK_BENCH=OFF -DBAYPARK_ONLY= >/dev/null
cmake --build build-fuzz -j"${BAYPARK_JOBS:-$(nproc)}" $(printf -- '--target fuzz_%s ' "${targets[@]}")
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
passed=0
failed=0
for t in "${targets[@]}"; do
  scratch="$(mktemp -d)"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "fuzz: $t for ${seconds} s on fuzz/corpus/$t"
  if "build-fuzz/fuzz/fuzz_$t" "$scratch" "fuzz/corpus/$t" "${dict[@]}" \
      -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/$t-" >"build-fuzz/$t.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    tail -n 60 "build-fuzz/$t.log"
  fi
  grep -E "^Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/$t.log" || true
  rm -rf "$scratch"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
