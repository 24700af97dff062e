#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each one for a bounded time, starting
# from the seeds in corpus/. Fails if any target finds a crash, a leak or undefined behaviour.
# Usage: tests/fuzz/run.sh [SECONDS_PER_TARGET]     (default 60)
#        tests/fuzz/run.sh --build-only             build the targets and run none
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-fuzz"
CCACHE_EXTRAFILES="$root/tests/fuzz/uninstrumented.txt" "$root/tools/configure.sh" "$build" cmake \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORNHALE_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target fuzzers >/dev/null
[ "$seconds" != --build-only ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
targets=()
for seeds in "$root"/tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  mkdir -p "$work/$name"
  cp "$seeds"/* "$work/$name/"
  ( cd "$work" && "$build/tests/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$name-" -rss_limit_mb=2048 "$work/$name" >"$work/$name.log" 2>&1 ) &
  pids+=($!)
  targets+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FAILED; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo 0)
  echo "fuzz $name: $status, $runs executions in ${seconds}s"
  if [ "$status" = FAILED ]; then tail -n 40 "$work/$name.log"; fi
done
exit $failed
