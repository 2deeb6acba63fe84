#!/usr/bin/env bash
# Drives the real game under a virtual X server through every screen a player meets and writes one PNG per
# screen, and contact_sheet.png with all of them and each screen's name under it, into OUT_DIR.
#   tools/screens.sh [--lang de|fr|es|en] [OUT_DIR]     (default build/screens, English)
# Needs no sound card or GPU: the game runs silent on the virtual display.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
lang=en
if [ "${1:-}" = "--lang" ]; then
  lang=${2:-}
  shift 2 || true
fi
case "$lang" in
  [a-z][a-z]) ;;
  *) echo "screens.sh: --lang takes a language's two letters (de, fr, es, en)" >&2; exit 2 ;;
esac
out=$(realpath -m "${1:-$here/build/screens}")
cd "$here"
./tools/setup-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANA_TESTS=OFF -DVELTRANA_BENCH=OFF >/dev/null
cmake --build build
exec python3 tools/screens.py --game build/bin/Game --data build/data --out "$out" --lang "$lang"
