#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then runs
# the unit and end-to-end tests again under AddressSanitizer and UBSan, and
# the fuzz targets on their seed corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)
npm ci --prefix tests/web --no-audit --no-fund
cmake -S . -B build
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The fuzz build (clang) builds its default target, everything instrumented;
# the fuzz targets replay their seed corpora: seconds, no fuzzing.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKORVALE_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build-fuzz -j"$jobs"
ctest --test-dir build-fuzz/fuzz --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DKORVALE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cmake --build build-sanitize -j"$jobs" --target korvale-unit-tests korvale-e2e-tests
build-sanitize/tests/korvale-unit-tests --gtest_brief=1
build-sanitize/tests/korvale-e2e-tests --gtest_brief=1
