#!/usr/bin/env bash
# Rasterizes the picture sources (assets/pictures/svg/NAME.svg) into the data tree twice: at NAME in the
# size the layouts measure it in (1x), and at 2x/NAME with twice the pixels each way for screens that show
# the game at 1.5 times its layout size or more (the engine picks the set; engine/README.md).
# NAME ends in .png or .jpg; JPEG pictures are rasterized to PNG first and then converted.
# Text files beside the sources (the anim.txt of animated textures) are copied as they are, into the 1x set
# only: frame timings do not change with the pixel count.
# Incremental: an output newer than its source is left alone. Every picture at every scale is one job.
# Usage: assets/build-pictures.sh OUTDIR
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
out=$1
here=$(cd "$(dirname "$0")" && pwd)
src="$here/pictures/svg"

missing=()
command -v rsvg-convert >/dev/null 2>&1 || missing+=("rsvg-convert (Debian package librsvg2-bin)")
command -v convert >/dev/null 2>&1 || missing+=("convert (Debian package imagemagick)")
if [ ${#missing[@]} -gt 0 ]; then
  for m in "${missing[@]}"; do echo "build-pictures: required tool missing: $m" >&2; done
  echo "build-pictures: install the packages listed in tools/packages/assets.txt (tools/setup-deps.sh)" >&2
  exit 1
fi
if [ ! -d "$src" ]; then
  echo "build-pictures: picture sources not found: $src" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

# Where a source's picture goes at a scale (1 or 2).
dest_of() {
  local rel=$1 out=$2 scale=$3
  if [ "$scale" = 1 ]; then echo "$out/${rel%.svg}"; else echo "$out/${scale}x/${rel%.svg}"; fi
}
export -f dest_of

# One source at one scale -> one output. Runs in a child shell per job (see xargs below).
render_one() {
  local svg=$1 src=$2 out=$3 scale=$4
  local rel=${svg#"$src"/}
  local name=${rel%.svg}
  local dest
  dest=$(dest_of "$rel" "$out" "$scale")
  case "$name" in
    *.png|*.jpg) ;;
    *) echo "build-pictures: $rel: source name must end in .png.svg or .jpg.svg" >&2; return 1 ;;
  esac
  if [ -e "$dest" ] && [ "$dest" -nt "$svg" ]; then
    return 0
  fi
  mkdir -p "$(dirname "$dest")"
  local tmp err
  tmp=$(mktemp "$out/.pic.XXXXXX")
  if ! err=$(rsvg-convert --zoom="$scale" --format=png --output="$tmp.png" "$svg" 2>&1); then
    rm -f "$tmp" "$tmp.png"
    echo "build-pictures: cannot rasterize $rel at ${scale}x: ${err:-rsvg-convert failed}" >&2
    return 1
  fi
  if [ ! -s "$tmp.png" ]; then
    rm -f "$tmp" "$tmp.png"
    echo "build-pictures: cannot rasterize $rel at ${scale}x: empty result" >&2
    return 1
  fi
  case "$name" in
    *.png)
      mv -f "$tmp.png" "$tmp" ;;
    *.jpg)
      # JPEG has no alpha: flatten on white, then store at good quality with standard chroma
      if ! err=$(convert "$tmp.png" -background white -flatten -strip -sampling-factor 4:2:0 -quality 90 "jpg:$tmp" 2>&1); then
        rm -f "$tmp" "$tmp.png"
        echo "build-pictures: cannot convert $rel to JPEG: ${err:-convert failed}" >&2
        return 1
      fi
      rm -f "$tmp.png" ;;
  esac
  chmod 644 "$tmp"
  mv -f "$tmp" "$dest"
}
export -f render_one

# Copy the text files that travel with the pictures (frame timings of animated textures).
while IFS= read -r -d '' txt; do
  rel=${txt#"$src"/}
  dest="$out/$rel"
  if [ ! -e "$dest" ] || [ "$txt" -nt "$dest" ]; then
    mkdir -p "$(dirname "$dest")"
    cp -f "$txt" "$dest"
  fi
done < <(find "$src" -type f -name '*.txt' -print0)

count=$(find "$src" -type f -name '*.svg' | wc -l)
if [ "$count" -eq 0 ]; then
  echo "build-pictures: no picture sources in $src" >&2
  exit 1
fi
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
scales=(1 2)
# The jobs still to do, as (scale, source) pairs: the 2x pictures first, since the big ones take longest and
# a queue that ends on small jobs keeps every core busy to the end.
todo() {
  local scale svg rel dest
  for scale in $(printf '%s\n' "${scales[@]}" | sort -r); do
    while IFS= read -r -d '' svg; do
      rel=${svg#"$src"/}
      dest=$(dest_of "$rel" "$out" "$scale")
      if [ ! -e "$dest" ] || [ "$svg" -nt "$dest" ]; then printf '%s\0%s\0' "$scale" "$svg"; fi
    done < <(find "$src" -type f -name '*.svg' -print0 | sort -z)
  done
}
# Each failing job prints its own line naming the file; the check below counts them.
todo | xargs -0 -r -n 2 -P "$jobs" bash -c 'render_one "$4" "$1" "$2" "$3"' _ "$src" "$out" || true
failed=0
for scale in "${scales[@]}"; do
  while IFS= read -r -d '' svg; do
    rel=${svg#"$src"/}
    dest=$(dest_of "$rel" "$out" "$scale")
    if [ ! -e "$dest" ] || [ "$svg" -nt "$dest" ]; then
      failed=$((failed + 1))
    fi
  done < <(find "$src" -type f -name '*.svg' -print0)
done
rm -f "$out"/.pic.* "$out"/2x/.pic.* 2>/dev/null || true
if [ "$failed" -gt 0 ]; then
  echo "build-pictures: $failed picture(s) failed" >&2
  exit 1
fi
echo "build-pictures: $count pictures at 1x and 2x up to date in $out"
