#!/usr/bin/env bash
# Veltrana and the peer FreeGemas measured by turns on one display, so that both see the same load:
# a level left alone, a cascade of 15 moves, the busiest power-ups, and Veltrana's start.
#   bench/peers/compare-with-freegemas.sh BUILD_DIR FREEGEMAS_PROGRAM [ROUNDS] [old]
# With "old", each round also measures Veltrana drawing as it did before its picture was kept in the window's
# own buffer and its pictures' transparent margins were cut (PG50_DRAW_IN_WINDOW=0 PG50_TRIM_QUADS=0).
# Needs DISPLAY: a virtual X server with a window manager, for example
#   Xvfb :77 -screen 0 1280x1024x24 & DISPLAY=:77 matchbox-window-manager -use_titlebar no &
# FREEGEMAS_PROGRAM comes from ../shared/peers/build-freegemas.sh (a peer to measure against only).
set -euo pipefail
build=${1:?build folder with bin/bench_screens}
peer=${2:?the FreeGemas program}
rounds=${3:-2}
old=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
veltrana() {
  "$build/bin/bench_screens" \
    --benchmark_filter='PlayWindowLeftAlone/1|LevelCascade|LevelPowerup/(2|6)|StartToFirstPicture' 2>/dev/null |
    grep '^BM_'
}
for round in $(seq "$rounds"); do
  echo "== round $round"
  python3 "$here/freegemas_cascade.py" --game "$peer" --moves 15 --idle 5
  veltrana
  if [ "$old" = old ]; then
    echo "-- drawn as before"
    PG50_DRAW_IN_WINDOW=0 PG50_TRIM_QUADS=0 veltrana
  fi
done
