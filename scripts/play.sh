#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. The
# game keeps its files (KORVALE.CFG, KORVALE.REC) in build/game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
cmake -S . -B build
cmake --build build -j"$(nproc)" --target korvale help_files
cd build/game
exec ../korvale
