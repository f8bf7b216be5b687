#!/usr/bin/env bash
# Runs the desktop present benchmark on an X server of its own: Xvfb with a
# 1920 x 1080 screen, so that the game's window is 1280 x 960 and full screen
# is 1920 x 1080. Without Xvfb it says so and succeeds.
# Usage: bench/present.sh BENCH_EXECUTABLE [benchmark options]
set -euo pipefail
bench=${1:?usage: bench/present.sh BENCH_EXECUTABLE [benchmark options]}
shift
if ! command -v Xvfb >/dev/null; then
  echo "desktop present: skipped, Xvfb is not installed"
  exit 0
fi
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(head -1 "$work/display")" SDL_AUDIODRIVER=dummy "$bench" "$@"
