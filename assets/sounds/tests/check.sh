#!/usr/bin/env bash
# Checks of the sound generator, the recipes, the font descriptors and the English string table.
# Usage: assets/sounds/tests/check.sh [--full | --data DATA_TREE]
#   --full also builds every sound into a temporary tree and audits levels, lengths and loop seams
#   (about a minute on two cores); --data audits the sounds of a data tree already built.
# Loudness is measured after EBU R 128 by lib/loudness.py (libebur128); seams by tests/seam.py.
# Prints one "ok" or "FAIL" line per check and exits non-zero when any check fails.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sounds=$(dirname "$here")
assets=$(dirname "$sounds")
root=$(dirname "$assets")
plan=$sounds/lib/plan.awk
render=$sounds/lib/render.sh
loudness=$sounds/lib/loudness.py
python=/usr/bin/python3
full=0
data=""
case "${1:-}" in
  --full) full=1 ;;
  --data) data=${2:?--data needs the data tree} ;;
  "") ;;
  *) echo "usage: check.sh [--full | --data DATA_TREE]" >&2; exit 2 ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrana-sound-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
ok() { echo "ok   $*"; }
bad() { echo "FAIL $*"; failures=$((failures + 1)); }

# "PEAK RMS SAMPLES CHANNELS" of an audio file
measure() {
  local stats
  stats=$(sox "$1" -n stats 2>&1) || return 1
  printf '%s %s %s %s\n' \
    "$(awk '$1 == "Pk" && $2 == "lev" { print $4 }' <<<"$stats")" \
    "$(awk '$1 == "RMS" && $2 == "lev" { print $4 }' <<<"$stats")" \
    "$(soxi -s "$1")" "$(soxi -c "$1")"
}
within() { awk -v x="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(x >= lo && x <= hi) }'; }
# "INTEGRATED MOMENTARY_MAX SHORTTERM_MAX PEAK TRUE_PEAK SECONDS EFFECT_LEVEL" of a file
loud() { "$python" "$loudness" "$1"; }

# Seconds a piece of music plays before it repeats, from its score (the shortest run of sections
# that the play order repeats, counting round the loop's end).
repeat_seconds() { awk -v kind=music -f "$plan" "$1" 2>/dev/null | awk '$1 == "score" { printf "%.1f", $8 / $2; exit }'; }
# A level or menu piece must play at least 2 minutes before it repeats.
long_enough() { local s; s=$(repeat_seconds "$1"); [ -n "$s" ] && within "$s" 120 100000; }

# Every sound the game asks for, by its data name.
needed="audio/music/gamemusic_01.ogg audio/music/gamemusic_02.ogg audio/music/gamemusic_03.ogg
audio/music/gamemusic_04.ogg audio/music/gamemusic_05.ogg audio/music/intromusic.ogg
audio/music/mainmenumusic.ogg audio/music/outromusic.ogg"
for n in bad_match_01 clock_countdown clock_countdown_finish extraitem_appears extraitem_success \
  intro_rumble_snd item_appears item_fall_03 lock_click lock_disappear lot_item_appears match3 match4 \
  match5 quicktask_coming quicktask_failed quicktask_point_counter quicktask_success quicktask_tick \
  sfx_typing_01 sfx_typing_02 sfx_typing_03 sfx_typing_04 station_not_unlocked_dialog_snd \
  station_unlocked_dialog_snd swap tutorial_sound w1_earthquake w2_hurricane w3_lightning \
  w4_tsunami_01 w4_tsunami_02 w5_landslide_01 w5_landslide_02 w6_chainlightning w7_freezetime \
  weapon_unlocked_dialog_snd; do
  needed="$needed audio/sfx/$n.ogg"
done

# Audits every sound of a data tree: it decodes, peaks under -1 dBFS, music sits at -16 LUFS +-1,
# loops are exactly their recipe's bars long, repeat no sooner than 2 minutes and have no click at
# the seam, the intro and outro keep their scenes' lengths.
audit() { # DATA_TREE
  local tree=$1 name f pk rms n ch secs r line lufs seam want
  for name in $needed; do
    f=$tree/$name
    if ! read -r pk rms n ch < <(measure "$f" 2>/dev/null); then bad "$name does not decode"; continue; fi
    secs=$(awk -v n="$n" 'BEGIN { printf "%.1f", n / 44100 }')
    within "$pk" -60 -1 || bad "$name peaks at $pk dBFS"
    read -r -a line < <(loud "$f")
    case "$name" in
      audio/music/*)
        r=$sounds/music/$(basename "$name" .ogg).music
        lufs=${line[0]}
        within "$lufs" -17 -15 || bad "$name is at $lufs LUFS, outside -16 +-1"
        case "$name" in
          audio/music/intromusic.ogg) within "$secs" 95 110 || bad "$name lasts $secs s, the intro about 100 s" ;;
          audio/music/outromusic.ogg) within "$secs" 69 85 || bad "$name lasts $secs s, the outro about 74 s" ;;
          *)
            want=$(awk -v kind=music -f "$plan" "$r" 2>/dev/null | awk '$1 == "score" { print $4; exit }')
            [ "$n" = "$want" ] || bad "$name has $n samples, its recipe's loop $want"
            within "$secs" 120 100000 || bad "$name lasts $secs s, under 2 minutes"
            read -r seam _ < <("$python" "$here/seam.py" "$f")
            within "$seam" 0 2 || bad "$name clicks at its loop point (seam $seam)"
            ;;
        esac
        echo "     $name: $secs s, $lufs LUFS, peak $pk dBFS, true peak ${line[4]} dBFS${seam:+, seam $seam}"
        seam=""
        ;;
      *)
        # every effect has a level of its own, and none of them drowns the music (-16 LUFS) or
        # is lost under it: from 9 LU below it to 4 LU above
        r=$sounds/sfx/$(basename "$name" .ogg).sfx
        want=$(awk '$1 == "level" { print $2 }' "$r")
        if [ -z "$want" ]; then bad "$(basename "$r") has no level line"
        else
          within "${line[6]}" "$((want - 1))" "$((want + 1))" || bad "$name is at ${line[6]} LUFS, its recipe asks $want"
        fi
        within "${line[6]}" -25 -12 || bad "$name is at ${line[6]} LUFS, outside the effects' -25 to -12"
        echo "     $name: $secs s, effect level ${line[6]} LUFS, peak $pk dBFS"
        ;;
    esac
  done
}

# --data: only the audit of a tree that the build already made
if [ -n "$data" ]; then
  audit "$data"
  if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all sounds of $data audited"
  exit 0
fi

# --- the loudness meter and the seam measure agree with signals of known level and shape ---------

# signal (sox synth words) | channels | expected integrated loudness in LUFS
meter_cases=(
  "synth 5 sine 997 vol 0.1|2|-20.0"
  "synth 5 sine 997 vol 0.1|1|-20.0"
  "synth 5 sine 1000 gain -23|2|-23.0"
  "synth 3 sine 1000 gain -36 : synth 20 sine 1000 gain -23 : synth 3 sine 1000 gain -36|2|-23.0"
  "synth 3 sine 1000 gain -80 : synth 10 sine 1000 gain -23 : synth 3 sine 1000 gain -80|2|-23.0"
)
for c in "${meter_cases[@]}"; do
  IFS='|' read -r sig ch want <<<"$c"
  # shellcheck disable=SC2086
  sox -r 48000 -c "$ch" -n "$work/meter.wav" $sig 2>/dev/null
  got=$(loud "$work/meter.wav" | cut -d' ' -f1)
  if within "$got" "$(awk -v w="$want" 'BEGIN { print w - 0.2 }')" "$(awk -v w="$want" 'BEGIN { print w + 0.2 }')"; then
    ok "loudness of '$sig' on $ch channel(s) is $got LUFS"
  else
    bad "loudness of '$sig' on $ch channel(s) is $got LUFS, not $want"
  fi
done
sox -r 44100 -c 2 -n "$work/whole.wav" synth 44100s sine 441 vol 0.5
sox -r 44100 -c 2 -n "$work/cut.wav" synth 44000s sine 441.3 vol 0.5
read -r whole _ < <("$python" "$here/seam.py" "$work/whole.wav")
read -r cut _ < <("$python" "$here/seam.py" "$work/cut.wav")
within "$whole" 0 2 && ok "a seamless loop measures a seam of $whole" || bad "a seamless loop measures a seam of $whole"
within "$cut" 5 100000 && ok "a loop cut mid-wave measures a seam of $cut" || bad "a loop cut mid-wave measures only $cut"

# --- malformed recipes are refused with the file, the line and the reason ----------------------

MUSIC_HEAD='tempo 120
meter 4 4
inst lead pluck oct=5
inst kick kick'

# kind | recipe body (\n separated) | expected part of the message
cases=(
  "music|inst lead pluck\nsection A 1\nchords C:16\nlead notes C5:16\nend\nplay A|no tempo line"
  "music|tempo 120\ninst lead kazoo|unknown voice 'kazoo'"
  "music|$MUSIC_HEAD\nsection A 1\nchords Cxyz:16|unknown chord quality 'xyz'"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nlead notes C5:4 D5:8\nend\nplay A|lasts 12 steps, the section has 16"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nkick hits x.x.x\nend\nplay A|does not divide the 16 steps"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:8\nkick hits x...\nend\nplay A|chords last 8 steps, the section has 16"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nkick hits x...\nend\nplay A Z|section 'Z' is not defined"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nkick hits x...\nplay A|section A is not closed with 'end' before 'play'"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nlead notes H4:16\nend\nplay A|'H4' is not a note"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nkick hits x..y\nend\nplay A|may only hold x X o . -"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\ndrum hits x...\nend|'drum' is not an instrument"
  "music|tempo 999|tempo must lie between 40 and 240"
  "music|tempo 120\ninst lead pluck gain=9|gain must lie between -40 and 6"
  "music|tempo 120\ninst low tom pitch=C7|the pitch of a tom must be a drum key"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nlead notes C5:16\nkick from bass\nend|from: 'bass' is not an instrument"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nlead from kick\nend|from: kick plays nothing in section A"
  "music|$MUSIC_HEAD\nsection A 1\nchords C:16\nlead notes G9:16\nend\nplay A|'G9' is not a note"
  "sfx|layer 0 0 : synth 1 sine 440 noiseprof x|'noiseprof' is not an effect word"
  "sfx|layer 0 0 : synth 1 sine 440;rm|'440;rm' is not an effect word"
  "sfx|layer 0 0 : synth 1 sine \$(id)|is not an effect word"
  "sfx|layer 0 0 : fade q 0.1 1 0.5|a layer's effects start with synth"
  "sfx|layer 0 0 synth 1 sine 440|expected ':' before the sox effects"
  "sfx|note 0 0 bell Q9 1|'Q9' is not a note"
  "sfx|boom 1|unknown word 'boom'"
  "sfx|peak -3|no layer, note or sf lines"
  "sfx|sf 0 0 kazoo C5 1|unknown soundfont voice 'kazoo'"
  "sfx|sf 0 0 kick C5 1|unknown soundfont voice 'kick'"
  "sfx|sf 0 0 glock C5 1\nlevel -3|level must lie between -40 and -6"
)
i=0
for c in "${cases[@]}"; do
  i=$((i + 1))
  kind=${c%%|*}
  rest=${c#*|}
  body=${rest%|*}
  want=${rest##*|}
  f=$work/case$i.$kind
  printf '%b\n' "$body" >"$f"
  if awk -v kind="$kind" -f "$plan" "$f" >/dev/null 2>"$work/err"; then
    bad "malformed $kind recipe $i was accepted (wanted: $want)"
  elif ! grep -qF -- "$want" "$work/err"; then
    bad "malformed $kind recipe $i: message '$(cat "$work/err")' lacks '$want'"
  elif ! grep -q "^$f:[0-9]*:\|^$f: " "$work/err"; then
    bad "malformed $kind recipe $i: message does not name the recipe: $(cat "$work/err")"
  else
    ok "malformed $kind recipe refused: $want"
  fi
done

# --- small recipes render to the lengths and levels they ask for -------------------------------

cat >"$work/tiny.music" <<'EOF'
tempo 120
meter 4 4
mode loop
tail 1
reverb 40 50 60
level -16
inst lead pluck gain=0 oct=5 send=0.3
inst pad warmpad gain=-8 oct=4
inst bass bass gain=-4 oct=2
inst kick kick gain=-4 send=0
inst hat hat gain=-8
section A 2
chords C:16 G:16
lead notes E5:4 G5:4 C6:8 | D6:4 B5:4 G5:8
pad chord X...............
bass tones 1...5...1...5...
kick hits x...x...x...x...
hat hits ..x...x...x...x.
end
play A
EOF
if "$render" "$work/tiny.music" "$work/tiny.ogg" 2>"$work/err" && read -r pk rms n ch < <(measure "$work/tiny.ogg"); then
  # 2 bars of 16 steps at 120 BPM: 5513 samples a step
  [ "$n" = $((2 * 16 * 5513)) ] && ok "looping music is exactly its bars long ($n samples)" ||
    bad "looping music has $n samples, not $((2 * 16 * 5513))"
  [ "$ch" = 2 ] && ok "music is stereo" || bad "music has $ch channels"
  lufs=$(loud "$work/tiny.ogg" | cut -d' ' -f1)
  within "$lufs" -17 -15 && ok "music loudness $lufs LUFS is near its -16 target" || bad "music loudness $lufs LUFS misses -16"
  within "$pk" -40 -1 && ok "music peak $pk dBFS stays below -1" || bad "music peak $pk dBFS"
  read -r seam _ < <("$python" "$here/seam.py" "$work/tiny.ogg")
  within "$seam" 0 2 && ok "the rendered loop has no click at its seam ($seam)" || bad "the rendered loop's seam measures $seam"
else
  bad "a well-formed music recipe failed: $(cat "$work/err")"
fi

cat >"$work/tiny.sfx" <<'EOF'
layer 0 0 : synth 0.2 pinknoise band 1000 500 fade q 0.05 0.2 0.1
note 0.05 -3 glock C6 0.5
post : reverb 20 50 30
peak -6
EOF
if "$render" "$work/tiny.sfx" "$work/tiny-sfx.ogg" 2>"$work/err" && read -r pk rms n ch < <(measure "$work/tiny-sfx.ogg"); then
  within "$pk" -6.8 -5.2 && ok "effect peak $pk dBFS meets its -6 target" || bad "effect peak $pk dBFS misses -6"
  [ "$ch" = 1 ] && ok "effects are mono" || bad "effect has $ch channels"
  within "$n" 22050 40000 && ok "effect trimmed to its sound ($n samples)" || bad "effect is $n samples long"
else
  bad "a well-formed effect recipe failed: $(cat "$work/err")"
fi

# levelled by loudness, with notes of the soundfont beside a sox note
printf 'sf 0 0 glock C6 0.3\nsf 0.1 -4 marimba E5+G5 0.3\nnote 0.05 -6 sparkle C7 0.2\npost : reverb 20 50 30\nlevel -18\n' >"$work/sf.sfx"
if "$render" "$work/sf.sfx" "$work/sf.ogg" 2>"$work/err" && read -r -a line < <(loud "$work/sf.ogg"); then
  within "${line[6]}" -18.5 -17.5 && ok "an effect with soundfont notes meets its level (${line[6]} LUFS)" ||
    bad "the soundfont effect is at ${line[6]} LUFS, not -18"
  within "${line[5]}" 0.5 2 && ok "its soundfont notes ring out and end (${line[5]} s)" || bad "the soundfont effect lasts ${line[5]} s"
else
  bad "an effect with soundfont notes failed: $(cat "$work/err")"
fi
printf 'note 0 0 sparkle C7 0.2\nlevel -8\n' >"$work/loud.sfx"
if "$render" "$work/loud.sfx" "$work/loud.ogg" 2>"$work/err"; then bad "a level over the peak ceiling was accepted"
elif grep -q "over the -1.5 ceiling" "$work/err"; then ok "a level the sound cannot reach under the peak ceiling stops its build"
else bad "an unreachable level said: $(cat "$work/err")"; fi

printf 'length 0.25\nloop yes\nnote 0 0 sparkle C7 0.05\nnote 0.125 0 sparkle G7 0.05\npeak -8\n' >"$work/loop.sfx"
if "$render" "$work/loop.sfx" "$work/loop.ogg" 2>"$work/err" && read -r pk rms n ch < <(measure "$work/loop.ogg"); then
  [ "$n" = 11025 ] && ok "a looping effect keeps its exact length" || bad "looping effect is $n samples, not 11025"
else
  bad "a looping effect recipe failed: $(cat "$work/err")"
fi

# --- every recipe of the game plans cleanly ------------------------------------------------------

for r in "$sounds"/music/*.music "$sounds"/sfx/*.sfx; do
  kind=${r##*.}
  [ "$kind" = music ] || kind=sfx
  if awk -v kind="$kind" -f "$plan" "$r" >"$work/plan" 2>"$work/err" && tail -n 1 "$work/plan" | grep -q '^FINISH '; then
    :
  else
    bad "recipe $(basename "$r") does not plan: $(cat "$work/err")"
  fi
done
ok "all recipes planned"

# --- the pieces' lengths, loop points and repeats ----------------------------------------------------

# The repeat check itself: a play order that comes round again after 32 s, and one whose second half
# only copies the first, must both be caught.
short_head='tempo 120
meter 4 4
inst lead pluck oct=5
inst kick kick'
printf '%s\nsection A 8\nchords C:128\nlead tones 1.3.5.8.\nend\nsection B 8\nchords G:128\nlead tones 5.3.1.3.\nend\nplay A B A B A B A B\n' \
  "$short_head" >"$work/again.music"
printf '%s\nsection A 16\nchords C:256\nlead tones 1.3.5.8.\nend\nsection B 16\nchords G:256\nlead tones 5.3.1.3.\nend\nsection A2 16 like A\nend\nsection B2 16 like B\nend\nplay A B A2 B2\n' \
  "$short_head" >"$work/copied.music"
printf '%s\nsection A 16\nchords C:256\nlead tones 1.3.5.8.\nend\nsection B 16\nchords G:256\nlead tones 5.3.1.3.\nend\nsection A2 16 like A\nkick hits x...\nend\nsection B2 16 like B\nend\nplay A B A2 B2\n' \
  "$short_head" >"$work/varied.music"
# recipe | seconds before it repeats
repeat_cases=("again.music|32.0" "copied.music|64.0" "varied.music|128.0")
for c in "${repeat_cases[@]}"; do
  r=${c%%|*} want=${c##*|}
  got=$(repeat_seconds "$work/$r")
  [ "$got" = "$want" ] && ok "$r repeats after $got s" || bad "$r repeats after '$got' s, not $want"
done
long_enough "$work/again.music" && bad "a piece repeating after 32 s passed the 2-minute check"
long_enough "$work/copied.music" && bad "a piece whose second half copies its first passed the 2-minute check"
long_enough "$work/varied.music" || bad "a piece varied before it repeats failed the 2-minute check"

for r in "$sounds"/music/*.music; do
  n=$(basename "$r" .music)
  read -r _ rate step length tail mode _ _ < <(awk -v kind=music -f "$plan" "$r" 2>/dev/null | head -n 1)
  bar=$((step * 16)) # every piece is in 4/4 with four steps a beat
  grep -q '^meter 4 4' "$r" || bad "$n is not in 4/4 (the bar check below assumes it)"
  case "$n" in
    intromusic | outromusic)
      [ "$mode" = once ] || bad "$n must play once, timed to its scene"
      secs=$(awk -v l="$length" -v t="$tail" -v r="$rate" 'BEGIN { printf "%.1f", (l + t) / r }')
      case "$n" in
        intromusic) within "$secs" 95 110 && ok "$n lasts $secs s, timed to the intro" || bad "$n lasts $secs s, the intro about 100 s" ;;
        outromusic) within "$secs" 69 85 && ok "$n lasts $secs s, timed to the outro" || bad "$n lasts $secs s, the outro about 74 s" ;;
      esac
      ;;
    *)
      [ "$mode" = loop ] || bad "$n must loop"
      [ $((length % bar)) = 0 ] && ok "$n loops after whole bars ($((length / bar)) bars, $length samples)" ||
        bad "$n: its loop of $length samples is no whole number of $bar-sample bars"
      long_enough "$r" && ok "$n plays $(repeat_seconds "$r") s before it repeats" ||
        bad "$n repeats after $(repeat_seconds "$r") s, under 2 minutes"
      ;;
  esac
done

# --- the game's sound names all have a recipe and a line in the README -------------------------

missing=0
for name in $needed; do
  base=$(basename "$name" .ogg)
  case "$name" in
    audio/music/*) r=$sounds/music/$base.music ;;
    *) r=$sounds/sfx/$base.sfx ;;
  esac
  [ -f "$r" ] || { bad "no recipe for $name"; missing=1; }
  case "$base" in sfx_typing_0[2-4]) continue ;; esac # listed together with sfx_typing_01
  grep -qF "$name" "$sounds/README.md" || { bad "README.md does not list $name"; missing=1; }
done
[ "$missing" = 0 ] && ok "every sound the game asks for has a recipe and a README line"

# --- the build script: missing tool, malformed sources, incremental rebuilds ---------------------

tree=$work/tree
mkdir -p "$tree/assets/sounds/lib" "$tree/assets/sounds/music" "$tree/assets/sounds/sfx" "$tree/data/fonts"
cp "$assets/build-sounds.sh" "$tree/assets/"
cp "$sounds"/lib/* "$tree/assets/sounds/lib/"
cp "$sounds/fonts.list" "$tree/assets/sounds/"
cp "$root"/data/fonts/*.mvec "$tree/data/fonts/"
cp "$work/tiny.music" "$tree/assets/sounds/music/"
cp "$work/tiny.sfx" "$tree/assets/sounds/sfx/"
build() { VELTRANA_SOUND_CACHE=$work/cache "$tree/assets/build-sounds.sh" "$work/out" >"$work/log" 2>&1; }

if build && [ -f "$work/out/audio/music/tiny.ogg" ] && [ -f "$work/out/audio/sfx/tiny.ogg" ] &&
  [ -f "$work/out/fonts/Comfortaa-Bold.ttf" ] && [ -f "$work/out/fonts/LICENSE-Comfortaa.txt" ]; then
  ok "the build writes sounds, fonts and licences at their data names"
else
  bad "the build failed: $(cat "$work/log")"
fi
if build && ! grep -q 'building' "$work/log"; then ok "a second build rebuilds nothing"; else bad "a second build rebuilt: $(cat "$work/log")"; fi
touch "$tree/assets/sounds/sfx/tiny.sfx" "$tree/assets/sounds/music/tiny.music"
if build && ! grep -q 'building' "$work/log"; then ok "a recipe touched but unchanged is not rendered again"; else bad "after touching the recipes: $(cat "$work/log")"; fi
cp "$tree/assets/sounds/music/tiny.music" "$work/tiny.keep"
sum=$(cksum <"$work/out/audio/music/tiny.ogg")
sed -i 's/^level -16/level -18/' "$tree/assets/sounds/music/tiny.music"
if build && grep -q 'building 1 of 2' "$work/log" && [ "$(cksum <"$work/out/audio/music/tiny.ogg")" != "$sum" ]; then
  ok "a changed recipe renders only its own sound again"
else
  bad "after changing one recipe: $(cat "$work/log")"
fi
cp "$work/tiny.keep" "$tree/assets/sounds/music/tiny.music"
if build && ! grep -q 'building' "$work/log" && [ "$(cksum <"$work/out/audio/music/tiny.ogg")" = "$sum" ]; then
  ok "a recipe changed back takes its earlier render from the cache"
else
  bad "after changing the recipe back: $(cat "$work/log")"
fi
rm -f "$work/out/audio/music/tiny.ogg"
if build && ! grep -q 'building' "$work/log" && [ -f "$work/out/audio/music/tiny.ogg" ]; then
  ok "a sound removed from the data tree is copied back from the cache"
else
  bad "after removing a built sound: $(cat "$work/log")"
fi

# A PATH with every tool the script needs but one: the build must stop and say what to install.
# missing tool | expected part of the message
missing_tool_cases=("sox|'sox' is missing" "fluidsynth|install the Debian package fluidsynth")
for c in "${missing_tool_cases[@]}"; do
  gone=${c%%|*} want=${c#*|}
  bin=$work/no-$gone
  mkdir -p "$bin"
  for t in bash awk xargs mktemp dirname basename cat grep nproc mkdir cp mv rm env tail tr sox soxi sha256sum \
    cut head stat find touch cmp sed printf fluidsynth; do
    [ "$t" = "$gone" ] && continue
    p=$(command -v "$t") && ln -sf "$p" "$bin/$t"
  done
  if PATH=$bin "$bin/bash" "$tree/assets/build-sounds.sh" "$work/out" >"$work/log" 2>&1; then
    bad "the build ran without $gone"
  elif grep -qF "$want" "$work/log"; then ok "a missing $gone stops the build, saying: $want"
  else bad "without $gone the message was: $(cat "$work/log")"; fi
done
if VELTRANA_SOUNDFONT=$work/none.sf2 build; then bad "the build ran without its soundfont"
elif grep -q "install the Debian package fluid-soundfont-gm" "$work/log"; then ok "a missing soundfont names its Debian package"
else bad "without the soundfont the message was: $(cat "$work/log")"; fi
if VELTRANA_SOUNDFONT=$work/none.sf2 "$render" "$work/tiny.music" "$work/none.ogg" 2>"$work/err"; then
  bad "a piece rendered without its soundfont"
elif grep -q "fluid-soundfont-gm" "$work/err"; then ok "rendering a piece without the soundfont names its Debian package"
else bad "rendering without the soundfont said: $(cat "$work/err")"; fi

printf 'tempo 120\ninst lead kazoo\n' >"$tree/assets/sounds/sfx/../music/broken.music"
if build; then bad "the build accepted a broken recipe"
elif grep -q "broken.music:2: unknown voice 'kazoo'" "$work/log"; then ok "a broken recipe stops the build, naming file and line"
else bad "broken recipe message: $(cat "$work/log")"; fi
rm -f "$tree/assets/sounds/music/broken.music"

cp "$tree/data/fonts/main_font.mvec" "$work/main_font.mvec"
printf 'file = fonts/Nowhere.ttf\nsize = 18\n' >"$tree/data/fonts/main_font.mvec"
if build; then bad "the build accepted a descriptor naming a missing font"
elif grep -q "main_font.mvec names fonts/Nowhere.ttf" "$work/log"; then ok "a descriptor naming a missing font stops the build"
else bad "missing-font message: $(cat "$work/log")"; fi
printf 'file = fonts/Comfortaa-Bold.ttf\nsize = big\n' >"$tree/data/fonts/main_font.mvec"
if build; then bad "the build accepted size = big"
elif grep -q "main_font.mvec:2: size must be a whole number" "$work/log"; then ok "a malformed descriptor stops the build"
else bad "malformed descriptor message: $(cat "$work/log")"; fi
cp "$work/main_font.mvec" "$tree/data/fonts/main_font.mvec"

echo "fonts/Gone.ttf /usr/share/fonts/truetype/none/Gone.ttf fonts-gone" >>"$tree/assets/sounds/fonts.list"
if build; then bad "the build accepted a missing font source"
elif grep -q "install the Debian package fonts-gone" "$work/log"; then ok "a missing font source names its Debian package"
else bad "missing font source message: $(cat "$work/log")"; fi
cp "$sounds/fonts.list" "$tree/assets/sounds/fonts.list"

# --- the repository's font descriptors ------------------------------------------------------------

for d in main_font clock_font quicktask_font; do
  [ -f "$root/data/fonts/$d.mvec" ] && ok "data/fonts/$d.mvec exists" || bad "data/fonts/$d.mvec is missing"
done

# --- the English string table ---------------------------------------------------------------------

table=$root/data/strings/en.txt
if awk '
  /^#/ || /^[ \t]*$/ { next }
  $0 !~ /^[A-Za-z0-9_]+ = ./ { print "line " NR " is not \"key = value\": " $0; bad = 1; next }
  { key = $1; if (key in seen) { print "key " key " appears twice"; bad = 1 }; seen[key] = 1
    v = $0; sub(/^[^=]*= /, "", v)
    t = v; gsub(/%[1-5%]/, "", t); if (t ~ /%/) { print "key " key ": a % that is no parameter"; bad = 1 }
    t = v; gsub(/\\[n\\]/, "", t); if (t ~ /\\/) { print "key " key ": an unknown escape"; bad = 1 } }
  END { exit bad }' "$table" >"$work/err"; then
  ok "en.txt: every line is a unique key = value with valid escapes and parameters"
else
  bad "en.txt: $(cat "$work/err")"
fi
iconv -f UTF-8 -t UTF-8 "$table" >/dev/null 2>&1 && ok "en.txt is UTF-8" || bad "en.txt is not valid UTF-8"

keys="windowtitle welcome timeRanOutTitle timeRanOutDescription stationBuyMeLongText infoBar_LevelTimeEmpty
zeroNumber nextStation_BuildingBuiltText nextStation_DontHaveMoneyText"
for s in $(seq 0 19); do keys="$keys StationName$s StationName${s}infoPage $(printf 'station%02dLongText' "$s") BuildingName$s"; done
for l in 1 2 3 4 5 6; do keys="$keys infoBar_Level${l}Text"; done
for n in 1 2 3 4 5 6 7; do keys="$keys weaponUnlockedDescription0$n introText0$n"; done
for n in 1 2 3 4 5; do keys="$keys outroText0$n"; done
# the interface keys the README promises to the screens
readme_keys=$(awk '
  /^## String-table keys for the screens/ { on = 1; next }
  /^## / { on = 0 }
  on && /^\| [^-]/ && !/^\| screen/ {
    split($0, col, "|"); list = col[3]
    gsub(/\([^)]*\)/, "", list); gsub(/or ready-made[^,]*/, "", list)
    n = split(list, item, ",")
    for (i = 1; i <= n; i++) {
      t = item[i]; gsub(/^ +| +$/, "", t)
      if (t ~ /^[A-Za-z0-9_]+\.\.[A-Za-z0-9_]+$/) {   # name1..name4
        a = t; sub(/\.\..*/, "", a); b = t; sub(/.*\.\./, "", b)
        p = a; sub(/[0-9]+$/, "", p); lo = substr(a, length(p) + 1); hi = substr(b, length(p) + 1)
        for (k = lo + 0; k <= hi + 0; k++) print p k
      } else if (t ~ /^[A-Za-z0-9_]+_title\/_text$/) {   # x_title/_text
        sub(/\/_text$/, "", t); print t; sub(/_title$/, "_text", t); print t
      } else if (t ~ /^[A-Za-z0-9_]+ and [A-Za-z0-9_.]+$/) {
        split(t, two, " and "); print two[1]; print two[2]
      } else if (t ~ /^[A-Za-z0-9_]+$/) print t
    }
  }' "$sounds/README.md" | sed 's/ .*//')
for k in $readme_keys; do case "$k" in *..*) ;; *) keys="$keys $k" ;; esac; done
for w in 1 2 3 4 5 6 7 8; do keys="$keys weaponName$w weaponTip$w"; done
for L in 2 3; do for T in 1 2 3 4; do keys="$keys itemsInStyle02_text_${L}_$T"; done; done
absent=""
for k in $keys; do grep -q "^$k = " "$table" || absent="$absent $k"; done
count=$(echo "$keys" | wc -w)
[ -z "$absent" ] && ok "en.txt holds all $count keys the game and the screens use" || bad "en.txt lacks:$absent"
grep -q '^welcome = .*%1' "$table" && ok "welcome shows the player's name (%1)" || bad "welcome does not use %1"

# --- everything, built and audited ----------------------------------------------------------------

if [ "$full" = 1 ]; then
  out=$work/full
  if VELTRANA_SOUND_CACHE=$work/full-cache "$assets/build-sounds.sh" "$out" >"$work/log" 2>&1; then
    ok "the full build succeeded"
  else
    bad "the full build failed: $(cat "$work/log")"
  fi
  before=$failures
  audit "$out"
  [ "$failures" = "$before" ] && ok "all sounds audited"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
