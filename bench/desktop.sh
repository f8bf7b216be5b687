#!/usr/bin/env bash
# Measures the desktop game under Xvfb: the time from start to the first
# frame (median of 5 starts, from the game's KORVALE_TIMING=1 report), idle
# CPU at the main menu over 10 seconds (all threads, from schedstat), and peak
# resident memory (VmHWM).
# Usage: bench/desktop.sh BUILD_DIR   (needs Xvfb and xdotool)
# Runs twice: with the machine's own audio (often none under Xvfb) and with
# SDL's dummy audio driver, which stands for an open sound device.
set -euo pipefail
build=$(cd "${1:?usage: bench/desktop.sh BUILD_DIR}" && pwd)
idle_seconds=10
starts=5
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "desktop.sh: $tool is not installed" >&2; exit 2; }
done

. "$(dirname "$0")/xvfb.sh"
start_xvfb 1400x1100
# CPU time of all the process's threads so far, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {print sum}'; }

# Starts the game in a fresh folder, waits for its window; sets pid.
start_game() {  # DIR [VAR=VALUE...]
  local dir=$1; shift
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$build"/game/KORVALE*.CPT "$dir"/
  (cd "$dir" && exec env KORVALE_TIMING=1 "$@" "$build/korvale" --dir . >/dev/null 2>"$dir/stderr") &
  pid=$!
  timeout 10 xdotool search --sync --onlyvisible --name '^KORVALE$' >/dev/null
}

stop_game() {
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
}

measure() {  # LABEL [VAR=VALUE...]
  local label=$1; shift
  local firsts=() i
  for i in $(seq $starts); do
    start_game "$work/$label" "$@"
    firsts+=("$(sed -n 's/^korvale: first frame after \([0-9.]*\) ms$/\1/p' "$work/$label/stderr")")
    [ "$i" -lt $starts ] && stop_game
  done
  sleep 1
  local before after hwm
  before=$(cpu_ns "$pid")
  sleep $idle_seconds
  after=$(cpu_ns "$pid")
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  stop_game
  local median
  median=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n "$(( (starts + 1) / 2 ))p")
  awk -v label="$label" -v first="$median" -v ns=$((after - before)) -v secs=$idle_seconds \
      -v hwm="$hwm" -v status=$status 'BEGIN {
    printf "%-13s first frame %6.1f ms   idle CPU %.3f %% of one core   peak RSS %.1f MB   exit %d\n",
           label, first, 100 * ns / 1e9 / secs, hwm / 1024, status
  }'
}

measure machine-audio
measure dummy-audio SDL_AUDIODRIVER=dummy
