#!/usr/bin/env bash
# Runs the benchmark suites of two builds in turn (OLD, NEW, OLD, NEW, ...)
# and prints each benchmark's median time in both and the ratio NEW / OLD.
# Usage: bench/compare.sh OLD_BUILD NEW_BUILD [ROUNDS]   (default 5 rounds)
# Each build needs bench/korvale-bench (cmake --build BUILD --target
# korvale-bench korvale-bench-present); the desktop present is measured
# under Xvfb when it is installed.
set -euo pipefail
old=$(cd "${1:?usage: bench/compare.sh OLD_BUILD NEW_BUILD [ROUNDS]}" && pwd)
new=$(cd "${2:?usage: bench/compare.sh OLD_BUILD NEW_BUILD [ROUNDS]}" && pwd)
rounds=${3:-5}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run of a build's suites: "NAME SECONDS" lines.
run() {  # BUILD
  { "$1/bench/korvale-bench" --benchmark_format=csv
    if [ -x "$1/bench/korvale-bench-present" ]; then
      "$here/present.sh" "$1/bench/korvale-bench-present" --benchmark_format=csv
    fi
  } 2>/dev/null | awk -F, '
    /^"BM_/ {
      unit = $5; scale = unit == "ns" ? 1e-9 : unit == "us" ? 1e-6 : unit == "ms" ? 1e-3 : 1
      gsub(/"/, "", $1); print $1, $3 * scale
    }'
}

for round in $(seq "$rounds"); do
  run "$old" >>"$work/old"
  run "$new" >>"$work/new"
  echo "round $round of $rounds done" >&2
done

# Medians per benchmark, in the order of the first run.
awk '
  FNR == 1 { file++ }
  { times[file, $1] = times[file, $1] " " $2; if (file == 1 && !seen[$1]++) names[++count] = $1 }
  function median(list,   values, n, i, j, t) {
    n = split(list, values, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; j--) {
      t = values[j]; values[j] = values[j - 1]; values[j - 1] = t
    }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  function show(seconds) {
    if (seconds < 1e-6) return sprintf("%8.1f ns", seconds * 1e9)
    if (seconds < 1e-3) return sprintf("%8.1f us", seconds * 1e6)
    return sprintf("%8.2f ms", seconds * 1e3)
  }
  END {
    printf "%-40s %11s %11s %7s\n", "benchmark (median of runs)", "old", "new", "new/old"
    for (i = 1; i <= count; i++) {
      name = names[i]
      if ((2, name) in times) {
        o = median(times[1, name]); n = median(times[2, name])
        printf "%-40s %s %s %7.2f\n", name, show(o), show(n), n / o
      }
    }
  }' "$work/old" "$work/new"
