#!/usr/bin/env bash
# Builds every sound and music track of the game from its recipe in assets/sounds/ and copies the
# fonts with their licences, into the data tree.
# Usage: assets/build-sounds.sh OUTDIR
# Each rendered sound is kept in a cache beside the data tree (OUTDIR/../sound-cache, or
# VELTRANA_SOUND_CACHE) under a hash of its recipe and of everything that renders it: the generator's
# files and, for music, FluidSynth's version and the soundfont. A sound whose hash is cached is only
# copied; the others are rendered, up to 8 at once (VELTRANA_SOUND_JOBS lowers that). Any malformed
# recipe, missing tool, soundfont or font stops the build.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
sounds=$here/sounds
out=${1:-}

die() { echo "build-sounds: $*" >&2; exit 1; }

[ -n "$out" ] || die "usage: assets/build-sounds.sh OUTDIR"
[ $# -eq 1 ] || die "usage: assets/build-sounds.sh OUTDIR"

for tool in sox soxi awk xargs mktemp sha256sum; do
  command -v "$tool" >/dev/null 2>&1 ||
    die "'$tool' is missing; install the packages of tools/packages/assets.txt (tools/setup-deps.sh)"
done
sox -h 2>/dev/null | grep -q -w vorbis ||
  die "this sox cannot write OGG Vorbis; install libsox-fmt-all (tools/packages/assets.txt)"

mkdir -p "$out" || die "cannot create $out"
out=$(cd "$out" && pwd)

# --- sounds ----------------------------------------------------------------------------------

generator=("$sounds/lib/plan.awk" "$sounds/lib/render.sh" "$sounds/lib/score2mid.py" "$sounds/lib/loudness.py")
for f in "${generator[@]}"; do [ -r "$f" ] || die "missing $f"; done

shopt -s nullglob
music=("$sounds"/music/*.music)
effects=("$sounds"/sfx/*.sfx)
shopt -u nullglob
[ ${#music[@]} -gt 0 ] || die "no music recipes in $sounds/music"
[ ${#effects[@]} -gt 0 ] || die "no effect recipes in $sounds/sfx"

# The music is played by FluidSynth with this soundfont (a build dependency only: the data tree
# ships the rendered OGG files); the levels are measured with libebur128 from Debian's Python.
soundfont=${VELTRANA_SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
command -v fluidsynth >/dev/null 2>&1 ||
  die "'fluidsynth' is missing; install the Debian package fluidsynth (tools/packages/assets.txt)"
[ -r "$soundfont" ] ||
  die "the soundfont $soundfont is missing; install the Debian package fluid-soundfont-gm (tools/packages/assets.txt)"
/usr/bin/python3 -c 'import mido' 2>/dev/null ||
  die "Python's mido is missing; install the Debian package python3-mido (tools/packages/assets.txt)"
/usr/bin/python3 -c 'import ctypes; ctypes.CDLL("libebur128.so.1")' 2>/dev/null ||
  die "libebur128 is missing; install the Debian package libebur128-1 (tools/packages/assets.txt)"

cache=${VELTRANA_SOUND_CACHE:-$(dirname "$out")/sound-cache}
mkdir -p "$cache" || die "cannot create the sound cache $cache"
# what renders every sound, and for music also the synthesizer and the soundfont (by size and date:
# hashing its 140 MB on every build would cost more than the check is worth)
renderer=$(cat "${generator[@]}" | sha256sum | cut -c1-64)
music_renderer=$({ echo "$renderer"; fluidsynth --version 2>/dev/null | head -n 1; stat -L -c '%s %Y' "$soundfont"; } |
  sha256sum | cut -c1-64)

jobs_file=$(mktemp "${TMPDIR:-/tmp}/veltrana-sound-jobs.XXXXXX")
copy_file=$(mktemp "${TMPDIR:-/tmp}/veltrana-sound-copies.XXXXXX")
trap 'rm -f "$jobs_file" "$copy_file"' EXIT

total=0
stale=0
queue() { # recipe output kind
  local recipe=$1 target=$2 kind=$3 key cached
  total=$((total + 1))
  if [ "$kind" = music ]; then key=$music_renderer; else key=$renderer; fi
  key=$({ echo "$kind $key"; cat "$recipe"; } | sha256sum | cut -c1-64)
  cached=$cache/$(basename "$target" .ogg)-$key.ogg
  printf '%s\0%s\0' "$cached" "$target" >>"$copy_file"
  [ -f "$cached" ] && return 0
  stale=$((stale + 1))
  printf '%s\0%s\0' "$recipe" "$cached" >>"$jobs_file"
}

for r in "${music[@]}"; do queue "$r" "$out/audio/music/$(basename "$r" .music).ogg" music; done
for r in "${effects[@]}"; do queue "$r" "$out/audio/sfx/$(basename "$r" .sfx).ogg" sfx; done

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
# the data tree gets what the cache holds; a file already the same is left alone
while IFS= read -r -d '' cached && IFS= read -r -d '' target; do
  [ -f "$cached" ] || die "the render of $(basename "$target") is missing from $cache"
  touch "$cached"
  cmp -s "$cached" "$target" && continue
  mkdir -p "$(dirname "$target")"
  { cp "$cached" "$target.tmp.$$" && mv -f "$target.tmp.$$" "$target"; } || die "cannot copy $cached to $target"
done <"$copy_file"
# renders no build has asked for in 30 days go
find "$cache" -maxdepth 1 -name '*.ogg' -mtime +30 -delete 2>/dev/null || true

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
