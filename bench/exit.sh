#!/usr/bin/env bash
# Measures the desktop game's start and exit under Xvfb with a number of
# recordings in its folder (0, 20 and 2,000 by default): the time to the
# first frame (the game's KORVALE_TIMING=1 report, the keeping rule at start
# included) and the exit, from SIGTERM at the main menu to the process's
# end (the records saved, the recording finished, the keeping rule, the
# window closed). Medians of ROUNDS starts, each in a folder filled afresh
# with played runs of about 70 KB (a 20-minute game) that hold no record.
# Usage: bench/exit.sh BUILD_DIR [ROUNDS [COUNT...]]   (needs Xvfb)
set -euo pipefail
build=$(cd "${1:?usage: bench/exit.sh BUILD_DIR [ROUNDS [COUNT...]]}" && pwd)
rounds=${2:-7}
counts=("${@:3}")
[ ${#counts[@]} -eq 0 ] && counts=(0 20 2000)
command -v Xvfb >/dev/null || { echo "exit.sh: Xvfb is not installed" >&2; exit 2; }

. "$(dirname "$0")/xvfb.sh"
start_xvfb 1400x1100

# The game's files as a first start leaves them, and one played run's
# recording in the recorder's shape: set-up lines with the files, then
# 4,000 inputs with their waits, then the ending.
mkdir "$work/files"
cp "$build"/game/KORVALE*.CPT "$work/files/"
(cd "$work/files" && printf 'key 9\n' | "$build/korvale-replay" - >/dev/null)
hex() { od -An -v -tx1 "$1" | tr -d ' \n' | tr a-f A-F; }
{
  echo "# A KORVALE run: korvale-replay on this file, in an empty folder, plays it again."
  echo "clock 12:00:00.00"
  echo "date 2024-01-01"
  awk 'BEGIN { srand(1); printf "random"; for (i = 0; i < 64; i++) printf " %.17g", rand(); print "" }'
  echo "mouse on"
  echo "display vga"
  for name in KORVALE.CFG KORVALE.REC KORVALE.CPT KORVALEI.CPT; do echo "file $name $(hex "$work/files/$name")"; done
  awk 'BEGIN { for (i = 0; i < 4000; i++) printf "wait 0.%03d\nkey %d\n", 100 + i % 900, i % 10 }'
  echo "close"
  for name in KORVALE.CFG KORVALE.REC; do echo "expect $name $(hex "$work/files/$name")"; done
} >"$work/run.txt"

# A folder of count recordings, hard links to the one run.
fill() {  # COUNT FOLDER
  mkdir -p "$2"
  local i
  for ((i = 0; i < $1; i++)); do
    ln "$work/run.txt" "$2/$(printf '2024-01-%02d_%02d-%02d-00.txt' $((1 + i / 1440)) $((i / 60 % 24)) $((i % 60)))"
  done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-12s %14s %14s\n' recordings "first frame" exit
for count in "${counts[@]}"; do
  fill "$count" "$work/recordings-$count"
  : >"$work/firsts"
  : >"$work/exits"
  for _ in $(seq "$rounds"); do
    dir=$work/game
    rm -rf "$dir"
    cp -r "$work/files" "$dir"
    cp -al "$work/recordings-$count" "$dir/recordings"
    (cd "$dir" && exec env KORVALE_TIMING=1 SDL_AUDIODRIVER=dummy "$build/korvale" --dir . >/dev/null 2>"$dir/stderr") &
    pid=$!
    for _ in $(seq 1000); do grep -q 'first frame' "$dir/stderr" 2>/dev/null && break; sleep 0.01; done
    sleep 0.5
    sed -n 's/^korvale: first frame after \([0-9.]*\) ms$/\1/p' "$dir/stderr" >>"$work/firsts"
    start=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid"
    echo "$(( ($(date +%s%N) - start) / 1000 ))" | awk '{ print $1 / 1000 }' >>"$work/exits"
  done
  printf '%-12s %11.1f ms %11.1f ms\n' "$count" "$(median <"$work/firsts")" "$(median <"$work/exits")"
done
