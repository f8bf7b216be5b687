#!/usr/bin/env bash
# fuzz/run.sh SECONDS: builds the fuzz targets (clang, in build-fuzz) and
# fuzzes each of them for SECONDS, all at once, starting from the seed
# corpus in fuzz/corpus. New inputs gather in build-fuzz/corpus/TARGET, a
# crashing input in build-fuzz/findings/; each target's last lines and final
# statistics are printed. Exit status 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$PWD
targets=(settings records help script recording)
scripts/install-deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKORVALE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz-}"
mkdir -p build-fuzz/findings
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  cp -n fuzz/corpus/"$t"/* "build-fuzz/corpus/$t/"
  # The targets work in a folder of their own: every path given is absolute.
  build-fuzz/fuzz/fuzz-"$t" "$root/build-fuzz/corpus/$t" -max_total_time="$seconds" -max_len=4096 \
    -timeout=10 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/$t-" \
    >"build-fuzz/$t.log" 2>&1 &
done
wait
status=0
for t in "${targets[@]}"; do
  echo "== $t"
  grep -E '^#[0-9]+.*(DONE|pulse)|^stat::|ERROR|rule broken' "build-fuzz/$t.log" | tail -12
done
if compgen -G "build-fuzz/findings/*" >/dev/null; then
  echo "findings:" build-fuzz/findings/*
  status=1
fi
exit $status
