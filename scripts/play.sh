#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. The
# game keeps its files (KORVALE.CFG, KORVALE.REC) in build/game; options are
# passed on to it (see build/korvale --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build
cmake --build build -j"$(nproc)" --target korvale help_files
exec build/korvale --dir build/game "$@"
