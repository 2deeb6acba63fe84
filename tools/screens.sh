#!/usr/bin/env bash
# Drives the real game under a virtual X server through every screen a player meets and writes one PNG per
# screen, and contact_sheet.png with all of them and each screen's name under it, into OUT_DIR.
#   tools/screens.sh [OUT_DIR]     (default build/screens)
# Needs no sound card or GPU: the game runs silent on the virtual display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/screens}")
cd "$here"
./tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF >/dev/null
cmake --build build
exec python3 tools/screens.py --game build/bin/Game --data build/data --out "$out"
