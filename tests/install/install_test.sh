#!/usr/bin/env bash
# Usage: install_test.sh BUILD_DIR WORK_DIR
# Installs the build into WORK_DIR/root (prefix /usr) and checks the list of
# installed files, the validators' verdicts, the man pages, the installed
# programs' --version, and the .deb that cpack makes: the same files, and
# dependencies that name the shared libraries linked.
set -euo pipefail
build=$1 work=$2
fail() { echo "install_test: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli man dpkg-deb dpkg-shlibdeps cpack; do
  command -v "$tool" >/dev/null || { echo "install_test: $tool is not installed" >&2; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

id=org.korvale.Korvale
expected=(
  usr/bin/korvale
  usr/bin/korvale-replay
  usr/share/applications/$id.desktop
  usr/share/doc/korvale/LICENSE
  usr/share/doc/korvale/NOTICE
  usr/share/doc/korvale/README.md
  usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png
  usr/share/korvale/KORVALE.CPT
  usr/share/korvale/KORVALEI.CPT
  usr/share/man/man6/korvale.6
  usr/share/man/man6/korvale-replay.6
  usr/share/metainfo/$id.metainfo.xml
)
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
(cd "$root" && find . -type f -printf '%P\n' | sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from the list"
# Each icon a PNG of its size: the signature, then IHDR's width and height.
for size in 16 32 48 64 128 256; do
  header=$(od -An -tx1 -N24 "$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png" | tr -d ' \n')
  printf -v dimensions '%08x%08x' "$size" "$size"
  [ "$header" = "89504e470d0a1a0a0000000d49484452$dimensions" ] || fail "the ${size}x${size} icon is no PNG of that size"
done

desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;LogicGame;' "$root/usr/share/applications/$id.desktop" || fail "desktop file's categories"
appstreamcli validate --no-net --no-color "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; fail "appstreamcli validate"; }
if grep -E '^[EW]:' "$work/appstream"; then fail "appstreamcli warns"; fi
version=$("$root/usr/bin/korvale" --version)
grep -q "<release version=\"${version#korvale }\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo's release is not $version"
[ "$("$root/usr/bin/korvale-replay" --version)" = "korvale-replay ${version#korvale }" ] || fail "replay version"

for page in korvale korvale-replay; do
  MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/$page.6" >"$work/$page.txt" 2>"$work/$page.err"
  [ -s "$work/$page.err" ] && { cat "$work/$page.err"; fail "man warns about $page.6"; }
  grep -q "EXIT STATUS" "$work/$page.txt" || fail "$page.6 renders without its EXIT STATUS"
done
# Every option of --help has its place in the man page.
for option in $("$root/usr/bin/korvale" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -q -- "$option" "$work/korvale.txt" || fail "korvale.6 lacks $option"
done

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
deb=$(ls "$work/package"/korvale_"${version#korvale }"_*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" || fail "the package's files differ from the list"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): Depends: $depends"
for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
  [[ $depends == *"$library "* ]] || fail "the package does not depend on $library"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section"
