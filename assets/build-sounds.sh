#!/usr/bin/env bash
# Builds every sound and music track of the game from its recipe in assets/sounds/ and copies the
# fonts with their licences, into the data tree.
# Usage: assets/build-sounds.sh OUTDIR
# A sound is rebuilt only when it is older than its recipe or the generator; up to 8 run at once
# (VELTRANA_SOUND_JOBS lowers that). Any malformed recipe, missing tool or font stops the build.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
sounds=$here/sounds
out=${1:-}

die() { echo "build-sounds: $*" >&2; exit 1; }

[ -n "$out" ] || die "usage: assets/build-sounds.sh OUTDIR"
[ $# -eq 1 ] || die "usage: assets/build-sounds.sh OUTDIR"

for tool in sox awk xargs mktemp; do
  command -v "$tool" >/dev/null 2>&1 ||
    die "'$tool' is missing; install the packages of tools/packages/assets.txt (tools/setup-deps.sh)"
done
sox -h 2>/dev/null | grep -q -w vorbis ||
  die "this sox cannot write OGG Vorbis; install libsox-fmt-all (tools/packages/assets.txt)"

mkdir -p "$out" || die "cannot create $out"
out=$(cd "$out" && pwd)

# --- sounds ----------------------------------------------------------------------------------

generator=("$sounds/lib/plan.awk" "$sounds/lib/render.sh")
for f in "${generator[@]}"; do [ -r "$f" ] || die "missing $f"; done

jobs_file=$(mktemp "${TMPDIR:-/tmp}/veltrana-sound-jobs.XXXXXX")
trap 'rm -f "$jobs_file"' EXIT

total=0
stale=0
queue() { # recipe output
  local recipe=$1 target=$2 f
  total=$((total + 1))
  if [ -f "$target" ]; then
    local fresh=1
    for f in "$recipe" "${generator[@]}"; do [ "$target" -nt "$f" ] || fresh=0; done
    [ "$fresh" = 1 ] && return 0
  fi
  stale=$((stale + 1))
  printf '%s\0%s\0' "$recipe" "$target" >>"$jobs_file"
}

shopt -s nullglob
music=("$sounds"/music/*.music)
effects=("$sounds"/sfx/*.sfx)
shopt -u nullglob
[ ${#music[@]} -gt 0 ] || die "no music recipes in $sounds/music"
[ ${#effects[@]} -gt 0 ] || die "no effect recipes in $sounds/sfx"
for r in "${music[@]}"; do queue "$r" "$out/audio/music/$(basename "$r" .music).ogg"; done
for r in "${effects[@]}"; do queue "$r" "$out/audio/sfx/$(basename "$r" .sfx).ogg"; done

jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
if [ -n "${VELTRANA_SOUND_JOBS:-}" ]; then
  [[ "$VELTRANA_SOUND_JOBS" =~ ^[1-8]$ ]] || die "VELTRANA_SOUND_JOBS must be 1 to 8"
  jobs=$VELTRANA_SOUND_JOBS
fi

if [ "$stale" -gt 0 ]; then
  echo "build-sounds: building $stale of $total sounds ($jobs at a time)"
  xargs -0 -n 2 -P "$jobs" "$sounds/lib/render.sh" <"$jobs_file" ||
    die "some sounds failed to build (see the messages above)"
fi

# --- fonts -----------------------------------------------------------------------------------

fonts_list=$sounds/fonts.list
[ -r "$fonts_list" ] || die "missing $fonts_list"
declare -A provided=()
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
  lineno=$((lineno + 1))
  line=${line%%#*}
  read -r name source package extra <<<"$line" || true
  [ -n "${name:-}" ] || continue
  if [ -z "${package:-}" ] || [ -n "${extra:-}" ]; then
    die "fonts.list:$lineno: expected DATA_NAME SOURCE_FILE DEBIAN_PACKAGE"
  fi
  [[ "$name" =~ ^fonts/[A-Za-z0-9._-]+$ ]] ||
    die "fonts.list:$lineno: data name '$name' must be fonts/ followed by a plain file name"
  [ -r "$source" ] ||
    die "fonts.list:$lineno: $source is missing; install the Debian package $package (tools/packages/assets.txt)"
  target=$out/$name
  if [ ! -f "$target" ] || [ "$source" -nt "$target" ]; then
    mkdir -p "$(dirname "$target")"
    if ! { cp -p "$source" "$target.tmp.$$" && mv -f "$target.tmp.$$" "$target"; }; then
      die "cannot copy $source to $target"
    fi
  fi
  provided[$name]=1
done <"$fonts_list"

# Every font descriptor must name a font that the data tree really holds.
shopt -s nullglob
for mvec in "$root"/data/fonts/*.mvec; do
  rel=fonts/$(basename "$mvec")
  file="" fallback="" lineno=0
  while IFS= read -r line || [ -n "$line" ]; do
    lineno=$((lineno + 1))
    [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
    [[ "$line" =~ ^[[:space:]]*([a-z]+)[[:space:]]*=[[:space:]]*([^[:space:]]+)[[:space:]]*$ ]] ||
      die "$rel:$lineno: expected 'key = value'"
    key=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]}
    case "$key" in
      file) file=$value ;;
      fallback) fallback=$value ;;
      size | outline) [[ "$value" =~ ^[0-9]+$ ]] || die "$rel:$lineno: $key must be a whole number" ;;
      scale) [[ "$value" =~ ^[0-9]*\.?[0-9]+$ ]] || die "$rel:$lineno: scale must be a decimal factor" ;;
      *) die "$rel:$lineno: unknown key '$key' (file, fallback, size, outline, scale)" ;;
    esac
  done <"$mvec"
  [ -n "$file" ] || die "$rel: no 'file =' line"
  if [ -n "$fallback" ]; then
    [ -n "${provided[$fallback]:-}" ] || [ -f "$root/data/$fallback" ] ||
      die "$rel names the fallback $fallback, which neither fonts.list nor data/ provides"
  fi
  [ -n "${provided[$file]:-}" ] || [ -f "$root/data/$file" ] ||
    die "$rel names $file, which neither fonts.list nor data/ provides"
done
shopt -u nullglob

echo "build-sounds: $total sounds and ${#provided[@]} font files in $out"
