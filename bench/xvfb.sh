# Sourced by the desktop benchmarks. start_xvfb SIZE starts an X server of
# their own, Xvfb with a screen of SIZE (WIDTHxHEIGHT), and makes a work
# folder ($work); both go when the script exits. DISPLAY is exported.
start_xvfb() {
  work=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -1 "$work/display")"
}
