#!/usr/bin/env bash
# Usage: install_test.sh BUILD_DIR WORK_DIR
# Installs the build into WORK_DIR/root (prefix /usr) and checks the list of
# installed files, the validators' verdicts, the man pages, the installed
# programs' --version, the recordings' MIME type (a real recording, made by
# the installed game under Xvfb, found by its name and by its first line
# with the system's types beside it, and opened by the desktop file), and
# the .deb that cpack makes: the same files, and dependencies that name the
# shared libraries linked.
set -euo pipefail
build=$1 work=$2
fail() { echo "install_test: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli man dpkg-deb dpkg-shlibdeps cpack Xvfb xdotool xdg-mime gio \
  update-mime-database update-desktop-database; do
  command -v "$tool" >/dev/null || { echo "install_test: $tool is not installed" >&2; exit 77; }
done
rm -rf "$work"
mkdir -p "$work"
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

id=org.korvale.Korvale
expected=(
  usr/bin/korvale
  usr/bin/korvale-records
  usr/bin/korvale-replay
  usr/lib/systemd/system/korvale-records.service
  usr/share/applications/$id.desktop
  usr/share/doc/korvale/LICENSE
  usr/share/doc/korvale/NOTICE
  usr/share/doc/korvale/README.md
  usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png
  usr/share/korvale/KORVALE.CPT
  usr/share/korvale/KORVALEI.CPT
  usr/share/man/man6/korvale.6
  usr/share/man/man6/korvale-replay.6
  usr/share/man/man8/korvale-records.8
  usr/share/metainfo/$id.metainfo.xml
  usr/share/mime/packages/$id.xml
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
# A file given or none: a launch from the menu plays, a recording opened in a
# file manager is watched.
grep -qx 'Exec=korvale %f' "$root/usr/share/applications/$id.desktop" || fail "desktop file's Exec"
appstreamcli validate --no-net --no-color "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; fail "appstreamcli validate"; }
if grep -E '^[EW]:' "$work/appstream"; then fail "appstreamcli warns"; fi
version=$("$root/usr/bin/korvale" --version)
grep -q "<release version=\"${version#korvale }\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo's release is not $version"
[ "$("$root/usr/bin/korvale-replay" --version)" = "korvale-replay ${version#korvale }" ] || fail "replay version"

for page in man6/korvale.6 man6/korvale-replay.6 man8/korvale-records.8; do
  name=$(basename "$page")
  MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" >"$work/$name.txt" 2>"$work/$name.err"
  [ -s "$work/$name.err" ] && { cat "$work/$name.err"; fail "man warns about $name"; }
  grep -q "EXIT STATUS" "$work/$name.txt" || fail "$name renders without its EXIT STATUS"
done
# Every option of --help has its place in the man page.
for option in $("$root/usr/bin/korvale" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -q -- "$option" "$work/korvale.6.txt" || fail "korvale.6 lacks $option"
done
# The records service: its version, its options in its man page, its unit.
[ "$("$root/usr/bin/korvale-records" --version)" = "korvale-records ${version#korvale }" ] || fail "records version"
for option in $("$root/usr/bin/korvale-records" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p'); do
  grep -q -- "$option" "$work/korvale-records.8.txt" || fail "korvale-records.8 lacks $option"
done
grep -qx 'DynamicUser=yes' "$root/usr/lib/systemd/system/korvale-records.service" || fail "the unit's user"
grep -qx 'StateDirectory=korvale-records' "$root/usr/lib/systemd/system/korvale-records.service" ||
  fail "the unit's state folder"

# A real recording: the installed game played in a folder of its own under
# Xvfb, a key its one input, then ended by SIGTERM as a close would.
exec {displayfd}>"$work/display"
Xvfb -displayfd "$displayfd" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
exec {displayfd}>&-
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -1 "$work/display")
mkdir -p "$work/game" "$work/home"
DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=$work/home \
  "$root/usr/bin/korvale" --dir "$work/game" >/dev/null 2>"$work/game.err" &
game=$!
DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^KORVALE$' windowfocus --sync key 9 ||
  fail "the installed game's window did not come"
for _ in $(seq 100); do grep -qx 'key 9' "$work"/game/recordings/*.txt 2>/dev/null && break; sleep 0.1; done
kill -TERM "$game"
wait "$game" || { cat "$work/game.err"; fail "the installed game did not quit"; }
kill "$server"
recordings=("$work"/game/recordings/*.txt)
[ ${#recordings[@]} -eq 1 ] && [ -s "${recordings[0]}" ] || fail "the game left no one recording"
[[ $(basename "${recordings[0]}") =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.korvale\.txt$ ]] ||
  fail "the recording's name is $(basename "${recordings[0]}")"
# Its type, by its name, by its first line under another name, and a text
# file's for a contrast, as GLib sees them in a database of the system's
# types (*.txt among them) and the installed game's, as a real install has
# it; the desktop file opens it.
xdg=$work/xdg
mkdir -p "$xdg/mime/packages"
cp /usr/share/mime/packages/*.xml "$root/usr/share/mime/packages/$id.xml" "$xdg/mime/packages/"
[ -f "$xdg/mime/packages/freedesktop.org.xml" ] || fail "the system's MIME database has no freedesktop.org.xml"
cp -r "$root/usr/share/applications" "$xdg/"
update-mime-database "$xdg/mime"
# (It notes on standard error that the folder is none of the user's.)
update-desktop-database "$xdg/applications" 2>"$work/desktop-database.err" ||
  { cat "$work/desktop-database.err"; fail "update-desktop-database"; }
cp "${recordings[0]}" "$work/game/a-run"
echo "a note" >"$work/game/notes.txt"
desktop() {
  env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/share" XDG_CONFIG_HOME="$work/home" \
    XDG_DATA_DIRS="$xdg" XDG_CURRENT_DESKTOP=GNOME GIO_USE_VFS=local "$@"
}
for file in "${recordings[0]}" "$work/game/a-run"; do
  type=$(desktop xdg-mime query filetype "$file")
  [ "$type" = application/x-korvale-recording ] || fail "$(basename "$file") is $type"
done
[ "$(desktop xdg-mime query filetype "$work/game/notes.txt")" = text/plain ] || fail "a text file is no text/plain"
[ "$(desktop xdg-mime query default application/x-korvale-recording)" = "$id.desktop" ] ||
  fail "the desktop file does not open a recording"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
deb=$(ls "$work/package"/korvale_"${version#korvale }"_*.deb)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/packaged"
diff -u "$work/expected" "$work/packaged" || fail "the package's files differ from the list"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): Depends: $depends"
for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6 libpq5 libsqlite3-0 libcpp-httplib0.11; do
  [[ ", $depends," =~ ", $library"[\ ,] ]] || fail "the package does not depend on $library"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package's section"
