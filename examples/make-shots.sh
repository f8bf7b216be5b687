#!/bin/sh
# Regenerates the screenshots in docs/ from the replay scripts in examples/:
# every examples/*.txt runs through korvale-replay in a folder of its own with
# the help files, and every PNG it shoots is copied into docs/. A script with a
# line "# settings: FILE" runs with examples/FILE as its KORVALE.CFG; any other
# starts without a settings file, on the defaults.
#   examples/make-shots.sh [BUILD_DIR]      (BUILD_DIR defaults to ./build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=$(cd "${1:-$root/build}" && pwd)
replay="$build/korvale-replay"
[ -x "$replay" ] || { echo "no $replay: build the project first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$root/docs"
for script in "$here"/*.txt; do
  name=$(basename "$script" .txt)
  dir="$work/$name"
  mkdir "$dir"
  settings=$(sed -n 's/^# settings: *\([^ ]*\).*/\1/p' "$script" | head -n 1)
  [ -z "$settings" ] || cp "$here/$settings" "$dir/KORVALE.CFG"
  for help in "$build"/game/KORVALE*.CPT; do [ -e "$help" ] && cp "$help" "$dir/"; done
  (cd "$dir" && "$replay" "$script" > trace.txt) || { echo "$name: korvale-replay failed" >&2; exit 1; }
  for shot in "$dir"/*.png; do
    [ -e "$shot" ] || continue
    cp "$shot" "$root/docs/"
    echo "docs/$(basename "$shot")"
  done
done
