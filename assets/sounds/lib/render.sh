#!/usr/bin/env bash
# Renders one sound recipe into an OGG Vorbis file.
# Usage: render.sh RECIPE OUTPUT.ogg
# An effect is planned by plan.awk and the plan's sox lines run one by one (never through a shell).
# A piece of music is turned by plan.awk into a score, by score2mid.py into a MIDI file, and played
# by FluidSynth with the FluidR3 General MIDI soundfont. The result is levelled (music to its
# integrated loudness, effects to their level, both measured by loudness.py, or to their peak)
# before encoding.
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

# Debian's own Python, which has the packaged mido; the soundfont named, not whichever GM
# soundfont the system's default-GM alternative points to.
python=/usr/bin/python3
soundfont=${VELTRANA_SOUNDFONT:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
if [ "$kind" = music ] || grep -q '^sf[[:space:]]' "$recipe"; then
  command -v fluidsynth >/dev/null 2>&1 || die "fluidsynth is missing; install the Debian package fluidsynth"
  [ -r "$soundfont" ] || die "the soundfont $soundfont is missing; install the Debian package fluid-soundfont-gm"
  [ -x "$python" ] || die "$python is missing; install the Debian package python3"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrana-sound.XXXXXX")
trap 'rm -rf "$work"' EXIT

awk -v kind="$kind" -f "$lib/plan.awk" "$recipe" >"$work/plan" || die "the recipe is malformed (see above)"

# Runs one sox command given as words; any sox warning about clipping is a fault of the recipe.
# Repeatable mode (-R) seeds the noise generators the same every time, so a recipe always makes
# the same sound: its levels cannot drift between builds, and the cache holds what a render gives.
run_sox() {
  if ! sox -R "$@" 2>"$work/err"; then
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

# Prints the integrated loudness in LUFS of a file (EBU R 128, see loudness.py).
loudness() {
  local out
  out=$("$python" "$lib/loudness.py" "$1" 2>"$work/lerr") || die "$(cat "$work/lerr")"
  echo "${out%% *}"
}

# A fast peak limiter with 10 ms of look-ahead: it trims only the loudest hits, so the track can
# reach its loudness target under the peak ceiling. Looping music is limited as three copies in a row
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

# Music is brought to its integrated loudness under a -1.5 dBFS peak: when the peak ceiling leaves
# it too quiet, the limiter trims the loudest hits, a little more each round.
finish_music() { # mode level samples
  local mode=$1 level=$2 samples=$3 loop=0 lufs low step=0 curve
  [ "$mode" = loop ] && loop=1
  run_sox "$work/final.wav" "$work/lv0.wav" gain -n -1.5
  local cur="$work/lv0.wav"
  for curve in 3:-90,-90,-9,-9,0,-4 3:-90,-90,-12,-12,0,-6 3:-90,-90,-15,-15,0,-8 3:-90,-90,-18,-18,0,-10; do
    lufs=$(loudness "$cur")
    low=$(awk -v l="$level" -v r="$lufs" 'BEGIN { print (l - r > 0.3) ? 1 : 0 }')
    [ "$low" = 1 ] || break
    step=$((step + 1))
    limit "$cur" "$work/c$step.wav" "$loop" "$samples" "$curve"
    run_sox "$work/c$step.wav" "$work/lv$step.wav" gain -n -1.5
    cur="$work/lv$step.wav"
  done
  lufs=$(loudness "$cur")
  # Louder than the target: turn it down rather than up.
  local down
  down=$(awk -v l="$level" -v r="$lufs" 'BEGIN { d = l - r; printf "%.2f", (d < 0) ? d : 0 }')
  if [ "$mode" = once ]; then
    run_sox "$cur" "$work/out.wav" gain "$down" fade t 0.01 -0 1.5
  else
    run_sox "$cur" "$work/out.wav" gain "$down"
  fi
}

# An effect is brought to its peak, or to its level (the effect loudness of loudness.py) when the
# recipe gives one; a level that would push the peak over -1.5 dBFS stops the build.
finish_sfx() { # mode peak samples level
  local mode=$1 peak=$2 samples=$3 level=$4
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
    run_sox "$cur" "$work/faded.wav" fade t 0.002 -0 0.012
    cur="$work/faded.wav"
  fi
  if [ "$level" = none ]; then
    run_sox "$cur" "$work/out.wav" gain -n "$peak"
    return
  fi
  local e pk gain
  run_sox "$cur" "$work/unit.wav" gain -n -20
  read -r -a e < <("$python" "$lib/loudness.py" "$work/unit.wav" 2>"$work/lerr") || die "$(cat "$work/lerr")"
  gain=$(awk -v l="$level" -v m="${e[6]}" 'BEGIN { printf "%.2f", l - m }')
  pk=$(awk -v g="$gain" 'BEGIN { printf "%.2f", -20 + g }')
  awk -v p="$pk" 'BEGIN { exit !(p <= -1.5) }' ||
    die "level $level would put the peak at $pk dBFS, over the -1.5 ceiling: ask for less, or shape the sound"
  run_sox "$work/unit.wav" "$work/out.wav" gain "$gain"
}

# Plays a MIDI file with FluidSynth into a float WAV file.
fluid() { # MIDI OUT.wav [FluidSynth options]
  local mid=$1 wav=$2
  shift 2
  if ! fluidsynth -n -i -q -g 0.25 -r 44100 -O float -T wav -F "$wav" -o synth.midi-bank-select=xg \
    -o synth.polyphony=512 -o synth.cpu-cores=1 "$@" "$soundfont" "$mid" >"$work/err" 2>&1 || [ ! -s "$wav" ]; then
    die "fluidsynth failed: $(tr '\n' ' ' <"$work/err")"
  fi
}

# An effect's soundfont notes: their score lines of the plan, played dry into one mono layer.
render_sf_notes() { # OUT.wav SAMPLES
  grep -E '^(score|inst|note) ' plan >sf.score
  "$python" "$lib/score2mid.py" sf.score sf.mid 2>"$work/err" || die "$(cat "$work/err")"
  fluid sf.mid sf-fluid.wav -R 0 -C 0
  # brought to the peak of one loud sox note, so the recipe gains balance it against the other layers
  run_sox sf-fluid.wav "$1" remix 1v0.5,2v0.5 pad 0 "$2s" trim 0 "$2s" fade t 0 "$2s" 0.6 gain -n -6
}

# Plays the score with FluidSynth, then folds the ring-out of a loop into its start.
render_music() {
  local mode total tail rev room damp amount
  read -r _ _ _ total tail mode _ < <(head -n 1 plan)
  read -r _ amount damp room < <(sed -n 2p plan)
  "$python" "$lib/score2mid.py" plan piece.mid 2>"$work/err" || die "$(cat "$work/err")"
  # the recipe's reverb (0-100 each) on FluidSynth's reverb: room scale sets the room size,
  # reverberance the level, high-frequency damping the damping
  rev=(-o "synth.reverb.room-size=$(awk -v r="$room" 'BEGIN { printf "%.3f", 0.25 + 0.7 * r / 100 }')"
    -o "synth.reverb.damp=$(awk -v d="$damp" 'BEGIN { printf "%.3f", d / 100 }')"
    -o "synth.reverb.level=$(awk -v a="$amount" 'BEGIN { printf "%.3f", 0.3 + 0.7 * a / 100 }')"
    -o synth.reverb.width=0.9)
  fluid piece.mid fluid.wav -R 1 -C 1 "${rev[@]}"
  # exactly the piece and its tail, whatever FluidSynth added after the last event
  run_sox fluid.wav full.wav pad 0 "$((total + tail))s" trim 0 "$((total + tail))s"
  if [ "$mode" = loop ]; then
    # the ring-out after the last bar belongs at the start of the next pass of the loop
    run_sox full.wav body.wav trim 0 "${total}s"
    run_sox full.wav tailpart.wav trim "${total}s"
    run_sox -m -v 1 body.wav -v 1 tailpart.wav final.wav trim 0 "${total}s"
  else
    run_sox full.wav final.wav
  fi
}

cd "$work"
finished=0
[ "$kind" = music ] && render_music
while read -r -a words; do
  [ ${#words[@]} -gt 0 ] || continue
  case "${words[0]}" in
    sox) [ "$kind" = sfx ] || die "bad plan line: ${words[*]}"; run_sox "${words[@]:1}" ;;
    score | reverb | inst | note) ;;
    FLUID)
      [ "$kind" = sfx ] && [ ${#words[@]} -eq 3 ] || die "bad plan line: ${words[*]}"
      render_sf_notes "${words[1]}" "${words[2]}"
      ;;
    FINISH)
      if [ "${words[1]}" = music ] && [ ${#words[@]} -eq 5 ]; then finish_music "${words[2]}" "${words[3]}" "${words[4]}"
      elif [ "${words[1]}" = sfx ] && [ ${#words[@]} -eq 6 ]; then finish_sfx "${words[2]}" "${words[3]}" "${words[4]}" "${words[5]}"
      else die "bad plan line: ${words[*]}"; fi
      finished=1
      ;;
    *) die "bad plan line: ${words[*]}" ;;
  esac
done <plan
[ "$finished" = 1 ] || die "the plan did not finish"

# Vorbis can push a peak up a little: the decoded file must still peak below -1 dBFS, so a file
# that comes out hotter is encoded again from a slightly quieter copy.
cp out.wav enc.wav
quality=4
[ "$kind" = music ] && quality=3
for attempt in 1 2 3 4; do
  run_sox enc.wav -C "$quality" out.ogg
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
