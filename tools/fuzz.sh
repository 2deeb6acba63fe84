#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-fuzz/ and fuzzes them.
#
#   tools/fuzz.sh [TARGETS|all] [SECONDS]  fuzz the targets (one, or several joined by commas), or every
#                                          target, for SECONDS each (60)
#   tools/fuzz.sh --regress                run every target once over its seed corpus, as ./test.sh does
#   tools/fuzz.sh --list                   the targets
#
# FUZZ_JOBS (1..32, default 1) targets run side by side, each under nice -n 19. New inputs go to
# build-fuzz/fuzz-work/TARGET (the seed corpus in fuzz/corpus stays as committed), crashes and hangs to
# build-fuzz/fuzz-findings/, each run's output is added to build-fuzz/fuzz-logs/TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-fuzz

configure_and_build() {
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANA_FUZZ=ON \
    -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF -DVELTRANA_LAUNCHER=OFF >/dev/null
  cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target fuzz-targets
}

targets() { grep -v '^$' fuzz/targets.txt; }

case "${1:-all}" in
  --list) targets; exit 0 ;;
  --regress)
    configure_and_build
    ctest --test-dir "$build" -L fuzz --output-on-failure -j "$(nproc)"
    exit ;;
esac

target=${1:-all}
seconds=${2:-60}
jobs=${FUZZ_JOBS:-1}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; fi
if ! [[ "$jobs" =~ ^[0-9]+$ ]] || [ "$jobs" -lt 1 ] || [ "$jobs" -gt 32 ]; then echo "fuzz.sh: FUZZ_JOBS must be 1..32" >&2; exit 2; fi
if [ "$target" = all ]; then list=$(targets); else
  list=${target//,/ }
  for t in $list; do
    targets | grep -qx "$t" || { echo "fuzz.sh: no target '$t' (tools/fuzz.sh --list)" >&2; exit 2; }
  done
fi

configure_and_build
mkdir -p "$build/fuzz-logs" "$build/fuzz-findings"

run_one() {
  local t=$1 dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  mkdir -p "$build/fuzz-work/$t"
  local rc=0
  nice -n 19 "$build/bin/fuzz-$t" -max_total_time="$seconds" -timeout=20 -detect_leaks=0 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-findings/$t-" "${dict[@]}" "$build/fuzz-work/$t" "fuzz/corpus/$t" \
    >>"$build/fuzz-logs/$t.log" 2>&1 || rc=$?
  local runs cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-logs/$t.log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$build/fuzz-logs/$t.log" | tail -1)
  echo "$t: exit $rc, ${runs:-?} executions, ${cov:-cov: ?}"
  return $rc
}

failed=0
running=0
for t in $list; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n || failed=1; running=$((running - 1)); fi
done
while [ "$running" -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
if [ "$failed" -ne 0 ]; then echo "fuzz.sh: a target found a fault; see $build/fuzz-findings and $build/fuzz-logs" >&2; fi
exit $failed
