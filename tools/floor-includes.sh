#!/usr/bin/env bash
# Lists every include in game/ that runs back up the floors, or across between two folders of one floor,
# and counts them (0 is the only good answer; the build refuses them as well):
#   tools/floor-includes.sh [GAME_DIR]
# Floors from the ground up: shell, board, progress, powerups and challenges, the screens (play, worldmap,
# frontend), app; main.cpp stands above them all.
set -euo pipefail
game=${1:-$(dirname "$0")/../game}
floor() {
  case $1 in
    shell) echo 1 ;; board) echo 2 ;; progress) echo 3 ;; powerups|challenges) echo 4 ;;
    play|worldmap|frontend) echo 5 ;; app) echo 6 ;; *) echo 7 ;;
  esac
}
count=0
pairs=()
while IFS= read -r line; do
  file=${line%%:*}
  from=$(dirname "${file#"$game"/}")
  to=$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")
  [ "$from" = "$to" ] && continue
  [ "$from" = . ] && from=main
  if [ "$(floor "$to")" -ge "$(floor "$from")" ]; then
    echo "${file#"$game"/}: $from -> $to: ${line#*#include }"
    count=$((count + 1))
    pairs+=("$from -> $to")
  fi
done < <(grep -rHE '^#include "(shell|board|progress|powerups|challenges|play|worldmap|frontend|app)/' "$game" \
           --include='*.h' --include='*.cpp' --include='*.cc')
folders=$( [ ${#pairs[@]} -eq 0 ] || printf '%s\n' "${pairs[@]}" | sort -u | wc -l)
echo "$count includes run back up or across, in ${folders:-0} folder-to-folder arrows"
