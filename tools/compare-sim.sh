#!/usr/bin/env bash
# Plays a fixed set of whole levels (power-ups fired, challenges as the levels bring them) and board
# generations with veltrana-sim, one JSON file a run, so two builds of the game can be held side by side:
#   tools/compare-sim.sh SIM DATA OUT        e.g. build-rel/bin/veltrana-sim build-rel/data /tmp/sim-after
#   diff -r /tmp/sim-before /tmp/sim-after   nothing printed: the two builds play byte for byte the same
# Stations 0..19 x levels 0, 2, 5 x seeds 1..3, every power-up held with charges, plus 60 board fills.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 SIM DATA OUT" >&2
  exit 2
fi
sim=$(realpath "$1")
data=$(realpath "$2")
out=$3
jobs=${JOBS:-6}
mkdir -p "$out"
out=$(realpath "$out")

runs=()
for station in $(seq 0 19); do
  for level in 0 2 5; do
    for seed in 1 2 3; do
      runs+=("play-s$station-l$level-seed$seed play --station $station --level $level --seed $seed \
--use-powerups --charges 1=3,2=3,3=3,4=3,5=3,6=3,7=3 --cleared-at")
    done
  done
done
for name in 1-new 7-new 25-new 48-new 60-new 75-new 90-new 101-new 115-new 120-new; do
  name=levels/$name
  for seed in 1 2 3 4 5 6; do
    runs+=("level-${name#levels/}-seed$seed level $name --seed $seed")
  done
done

run_one() {
  local name=$1; shift
  local user
  user=$(mktemp -d)
  # The exit code is part of the result: a run that stops early must stop early on both builds.
  set +e
  "$sim" "$@" --data "$data" $( [ "$1" = play ] && echo --user "$user" ) >"$out/$name.json" 2>"$out/$name.err"
  echo "exit $?" >>"$out/$name.err"
  set -e
  rm -rf "$user"
}
export -f run_one
export sim data out
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
echo "$(ls "$out"/*.json | wc -l) runs in $out"
