#!/usr/bin/env bash
# Installs the Debian packages that are missing for the given purposes:
#   build  - compile the game (all hosts but the web) and the records service
#   test   - run every test (desktop under Xvfb, the web page in Chromium,
#            the records service on PostgreSQL, the fuzz targets' seed corpora)
#   fuzz   - build and run the libFuzzer targets (clang)
# Uses sudo when not run as root. Installs nothing that is already there.
set -euo pipefail

build=(build-essential cmake pkg-config libsdl2-dev libpng-dev hershey-fonts-data nlohmann-json3-dev
       libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev)
test=(googletest libgtest-dev libbenchmark-dev xvfb xdotool matchbox-window-manager
      emscripten nodejs npm chromium desktop-file-utils appstream man-db dpkg-dev
      xfonts-base shared-mime-info xdg-utils libglib2.0-bin postgresql-15
      libjs-dygraphs node-terser time)
fuzz=(clang libclang-rt-14-dev)

want=()
for purpose in "$@"; do
  case "$purpose" in
    build) want+=("${build[@]}") ;;
    test) want+=("${build[@]}" "${test[@]}" "${fuzz[@]}") ;;
    fuzz) want+=("${build[@]}" "${fuzz[@]}") ;;
    *) echo "install-deps: unknown purpose $purpose" >&2; exit 2 ;;
  esac
done

# Node.js and npm count as present when their commands are (another build of
# Node.js may bring npm with it, and then Debian's npm cannot be installed).
missing=()
for p in "${want[@]}"; do
  case "$p" in nodejs | npm) command -v "${p%js}" >/dev/null && continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
