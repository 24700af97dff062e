#!/usr/bin/env bash
# Sets up the machine, builds everything, checks formatting and clang-tidy, and runs every test:
# the whole suite once, in a build under AddressSanitizer and UndefinedBehaviorSanitizer; the two
# web pages in headless Chromium against the programs of a normal build; the benchmarks once,
# briefly; the fuzzers for a bounded time. It ends with how long each stage took.
#
# The builds use Ninja and ccache. ccache's cache and the lint's record of clean files are kept
# in the user's cache folder ($XDG_CACHE_HOME or ~/.cache, under vornhale/), so a second run on
# the same machine, in this clone or a new one, compiles and checks only what changed.
set -euo pipefail
cd "$(dirname "$0")"
source tools/stages.sh

stage setup ./setup.sh all
jobs=$(nproc)
# The package test's own build takes the same cache (tools/configure.sh says how).
export CCACHE_DIR=${XDG_CACHE_HOME:-$HOME/.cache}/vornhale/ccache CCACHE_BASEDIR=$PWD \
  CCACHE_NOHASHDIR=true CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache

# The figures the end-to-end tests count: cases, trials, failures.
figures() {
  grep -h -E '^(trials|picture cases|sound cases|save failure cases|saves begun)' \
    "$1/Testing/Temporary/LastTest.log" | sed "s|^|$1: |" || true
}

# What the sanitizer build's programs and the fuzzers run with; the normal build's programs, which
# the browser tests and the benchmarks start, must not get it.
sanitizer_environment() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  # The real programs unload the GL driver at exit, which would leave its blocks in the leak
  # report under no name; the end-to-end tests preload it so that it stays and is named.
  VORNHALE_PRELOAD="$(gcc -print-file-name=libasan.so) /usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so libGL.so.1"
  export VORNHALE_PRELOAD
}

sanitizer_build() {
  tools/configure.sh build-sanitize cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNHALE_SANITIZE=ON
  cmake --build build-sanitize -j"$jobs"
}
# The web pages, built on every run so that no change breaks them unseen.
web_build() {
  tools/configure.sh build-web emcmake cmake
  cmake --build build-web -j"$jobs"
}
# The whole suite, once, under the sanitizers: unit, drawing, sound and end-to-end tests; as many
# at a time as given (default: one for each processor).
suite() (
  sanitizer_environment
  ctest --test-dir build-sanitize --output-on-failure -j"${1:-$(nproc)}"
  figures build-sanitize
)
# The pages in headless Chromium against the normal build's own frames and saves; then the
# benchmarks, once and briefly, so that they keep building and running (the figures of a quick
# run are rough, and a missed target fails nothing: docs/performance.md has the real run).
browser_tests() { (cd tests/web && node --test); }
quick_benchmarks() { tests/bench/run.py --quick --build build; }
fuzzers() (
  sanitizer_environment
  tests/fuzz/run.sh "${VORNHALE_FUZZ_SECONDS:-60}"
)

# The processors this run may use; a lane held to some of them runs its tests on those alone.
mapfile -t processors < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
held_to() {
  local cores=$1
  shift
  taskset -pc "$cores" "$BASHPID" >/dev/null
  "$@"
}
cores() { local IFS=,; echo "${processors[*]:$1:$2}"; }

# The lint needs only the configured normal build; it computes, so it runs niced beside the rest,
# from the processor time that the builds and the tests leave.
stage configure tools/configure.sh build cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo
lane lint stage lint nice -n 19 tools/lint.sh build
stage normal-build cmake --build build -j"$jobs" --target programs bench
stage web-build web_build
stage sanitizer-build sanitizer_build
stage fuzz-build tests/fuzz/run.sh --build-only
if [ "$jobs" -ge 12 ]; then
  # Enough processors to run the tests that wait on the clock side by side, each on processors
  # of its own, so that none of them waits for another or runs slower for it.
  lane browser-tests held_to "$(cores 0 2)" stage browser-tests browser_tests
  lane quick-benchmarks held_to "$(cores 2 2)" stage quick-benchmarks quick_benchmarks
  lane fuzzers held_to "$(cores 4 3)" stage fuzzers fuzzers
  lane suite held_to "$(cores 7 "$jobs")" stage suite suite
  join suite
  join fuzzers
  join quick-benchmarks
  join browser-tests
else
  # Too few processors to give each lane its own. The suite's end-to-end tests wait for the
  # programs they drive, which leaves the processors partly idle: the suite runs one test more
  # than there are processors, and the browser tests and the quick benchmarks, which mostly wait
  # on the clock, run beside it, and end well before it. The fuzzers compute on every processor
  # for a fixed time, and run after the suite, also when a lane beside it failed.
  lane browser-tests stage browser-tests browser_tests
  lane quick-benchmarks stage quick-benchmarks quick_benchmarks
  stage suite suite $((jobs + 1))
  stage fuzzers fuzzers
  join quick-benchmarks
  join browser-tests
fi
join lint
