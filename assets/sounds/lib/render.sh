#!/usr/bin/env bash
# Renders one sound recipe into an OGG Vorbis file.
# Usage: render.sh RECIPE OUTPUT.ogg
# The recipe is planned by plan.awk, the plan's sox lines run one by one (never through a shell),
# and the result is levelled (music to its RMS target, effects to their peak) before encoding.
set -euo pipefail

recipe=${1:?recipe}
output=${2:?output file}
lib=$(cd "$(dirname "$0")" && pwd)
name=$(basename "$recipe")
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac

die() { echo "build-sounds: $name: $*" >&2; exit 1; }

case "$recipe" in
  *.music) kind=music ;;
  *.sfx) kind=sfx ;;
  *) die "a recipe ends in .music or .sfx" ;;
esac
[ -r "$recipe" ] || die "cannot read $recipe"

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrana-sound.XXXXXX")
trap 'rm -rf "$work"' EXIT

awk -v kind="$kind" -f "$lib/plan.awk" "$recipe" >"$work/plan" || die "the recipe is malformed (see above)"

# Runs one sox command given as words; any sox warning about clipping is a fault of the recipe.
run_sox() {
  if ! sox "$@" 2>"$work/err"; then
    die "sox failed: $(tr '\n' ' ' <"$work/err")"
  fi
  if grep -qi 'clip' "$work/err"; then
    die "sox clipped the sound: $(tr '\n' ' ' <"$work/err")"
  fi
}

# Prints "PEAK RMS" in dBFS (overall, all channels) of a file.
measure() {
  sox "$1" -n stats 2>&1 | awk '
    $1 == "Pk" && $2 == "lev" { pk = $4 }
    $1 == "RMS" && $2 == "lev" { rms = $4 }
    END { if (pk == "" || rms == "") exit 1; print pk, rms }'
}

# A fast peak limiter with 10 ms of look-ahead: it trims only the loudest hits, so the track can
# reach its RMS target under the peak ceiling. Looping music is limited as three copies in a row
# and the middle copy kept, so the limiter's state is the same on both sides of the loop point.
limit() { # in out loop(0/1) samples curve
  local in=$1 out=$2 loop=$3 samples=$4 curve=$5
  if [ "$loop" = 1 ]; then
    run_sox "$in" "$in" "$in" "$work/triple.wav"
    run_sox "$work/triple.wav" "$work/triplec.wav" compand 0.0002,0.08 "$curve" 0 -90 0.01
    run_sox "$work/triplec.wav" "$out" trim "${samples}s" "${samples}s"
  else
    run_sox "$in" "$out" compand 0.0002,0.08 "$curve" 0 -90 0.01
  fi
}

finish_music() { # mode level samples
  local mode=$1 level=$2 samples=$3 loop=0 pk rms low step=0 curve
  [ "$mode" = loop ] && loop=1
  run_sox "$work/final.wav" "$work/lv0.wav" gain -n -1.5
  local cur="$work/lv0.wav"
  for curve in 3:-90,-90,-9,-9,0,-5 3:-90,-90,-12,-12,0,-7 3:-90,-90,-15,-15,0,-9 3:-90,-90,-18,-18,0,-11; do
    read -r pk rms < <(measure "$cur") || die "cannot measure the mix"
    low=$(awk -v l="$level" -v r="$rms" 'BEGIN { print (l - r > 0.5) ? 1 : 0 }')
    [ "$low" = 1 ] || break
    step=$((step + 1))
    limit "$cur" "$work/c$step.wav" "$loop" "$samples" "$curve"
    run_sox "$work/c$step.wav" "$work/lv$step.wav" gain -n -1.5
    cur="$work/lv$step.wav"
  done
  read -r pk rms < <(measure "$cur") || die "cannot measure the mix"
  # Louder than the target: turn it down rather than up.
  local down
  down=$(awk -v l="$level" -v r="$rms" 'BEGIN { d = l - r; printf "%.2f", (d < 0) ? d : 0 }')
  if [ "$mode" = once ]; then
    run_sox "$cur" "$work/out.wav" gain "$down" fade t 0.01 -0 1.5
  else
    run_sox "$cur" "$work/out.wav" gain "$down"
  fi
}

finish_sfx() { # mode peak samples
  local mode=$1 peak=$2 samples=$3
  run_sox "$work/final.wav" "$work/norm.wav" gain -n -1
  local cur="$work/norm.wav"
  if [ "$samples" -gt 0 ]; then
    run_sox "$cur" "$work/sized.wav" pad 0 "${samples}s" trim 0 "${samples}s"
    cur="$work/sized.wav"
  elif [ "$mode" = once ]; then
    # drop the silent end of a reverb or echo
    run_sox "$cur" "$work/trimmed.wav" reverse silence 1 0.002 -62d reverse
    cur="$work/trimmed.wav"
  fi
  if [ "$mode" = once ]; then
    # and close with a click-free fade
    run_sox "$cur" "$work/out.wav" fade t 0.002 -0 0.012 gain -n "$peak"
  else
    run_sox "$cur" "$work/out.wav" gain -n "$peak"
  fi
}

cd "$work"
finished=0
while read -r -a words; do
  [ ${#words[@]} -gt 0 ] || continue
  case "${words[0]}" in
    sox) run_sox "${words[@]:1}" ;;
    FINISH)
      [ ${#words[@]} -eq 5 ] || die "bad plan line: ${words[*]}"
      if [ "${words[1]}" = music ]; then finish_music "${words[2]}" "${words[3]}" "${words[4]}"
      else finish_sfx "${words[2]}" "${words[3]}" "${words[4]}"; fi
      finished=1
      ;;
    *) die "bad plan line: ${words[*]}" ;;
  esac
done <plan
[ "$finished" = 1 ] || die "the plan did not finish"

# Vorbis can push a peak up a little: the decoded file must still peak below -1 dBFS, so a file
# that comes out hotter is encoded again from a slightly quieter copy.
cp out.wav enc.wav
for attempt in 1 2 3 4; do
  run_sox enc.wav -C 4 out.ogg
  read -r pk rms < <(measure out.ogg) || die "the encoded file does not decode"
  over=$(awk -v p="$pk" 'BEGIN { printf "%.2f", (p > -1.05) ? p + 1.25 : 0 }')
  [ "$over" = 0.00 ] && break
  [ "$attempt" -lt 4 ] || die "the encoded peak stays at $pk dBFS"
  run_sox out.wav enc.wav gain "-$over"
  cp enc.wav out.wav
done
mkdir -p "$(dirname "$output")"
mv -f out.ogg "$output.tmp.$$"
mv -f "$output.tmp.$$" "$output"
