#!/usr/bin/env bash
# Builds Veltrana in Release with its data tree and starts it.
#   ./run.sh            start the game
#   ./run.sh --curtain  start it through the launcher, as players do
#   ./run.sh -- ARGS    pass ARGS to the game (for example -- -loglevel 2 -ownlogfile)
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF >/dev/null
cmake --build build
program=build/bin/Game
if [ "${1:-}" = "--curtain" ]; then
  program=build/bin/Curtain
  shift
fi
[ "${1:-}" = "--" ] && shift
exec "$program" "$@"
