#!/usr/bin/env bash
# Sets up the machine, builds everything, checks formatting and clang-tidy, and runs every test:
# the whole suite in a normal build, the two web pages in headless Chromium, the benchmarks once
# briefly, the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the
# fuzzers for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh all
jobs=$(nproc)

# The figures the end-to-end tests count: cases, trials, failures.
figures() {
  grep -h -E '^(trials|picture cases|sound cases|save failure cases|saves begun)' \
    "$1/Testing/Temporary/LastTest.log" | sed "s|^|$1: |" || true
}

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
tools/lint.sh build
ctest --test-dir build --output-on-failure -j"$jobs"
figures build

# The web pages, built on every run so that no change breaks them unseen, and tested in headless
# Chromium against the desktop build's own frames and saves.
emcmake cmake -S . -B build-web
cmake --build build-web -j"$jobs"
(cd tests/web && node --test)

# The benchmarks, once and briefly, so that they keep building and running; the figures of a
# quick run are rough, and a missed target fails nothing (docs/performance.md has the real run).
cmake --build build --target bench -j"$jobs"
tests/bench/run.py --quick --build build

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
# The real programs unload the GL driver at exit, which would leave its blocks in the leak
# report under no name; the end-to-end tests preload it so that it stays and is named.
VORNHALE_PRELOAD="$(gcc -print-file-name=libasan.so) /usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so libGL.so.1"
export VORNHALE_PRELOAD
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNHALE_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
figures build-sanitize

tests/fuzz/run.sh "${VORNHALE_FUZZ_SECONDS:-60}"
