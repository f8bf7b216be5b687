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
. "$(dirname "$0")/xvfb.sh"
start_xvfb 1920x1080
SDL_AUDIODRIVER=dummy "$bench" "$@"
