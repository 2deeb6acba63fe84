#!/usr/bin/env bash
# Builds the data tree: data/ as it ships, then the pictures and sounds made from assets/.
# Usage: tools/build-data.sh SOURCE_ROOT OUTDIR
set -euo pipefail
src=${1:?source root}
out=${2:?output folder}
mkdir -p "$out"
# Copy what ships as it is; only changed files are written again so the step stays quick.
cp -r -u --preserve=timestamps "$src/data/." "$out/"
for step in "$src"/assets/build-*.sh; do
  [ -x "$step" ] || continue
  "$step" "$out" || { echo "build-data: $(basename "$step") failed" >&2; exit 1; }
done
