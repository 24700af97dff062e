#!/bin/bash
# On the software rasteriser the game starts at most four drawing threads, and no more than the
# processors it may use, unless the player set the count.
source "$(dirname "$0")/lib.sh"
require_tools
start_display
prepare_game

rasteriser_threads() { cat /proc/"$PROGRAM_PID"/task/*/comm 2>/dev/null | grep -c '^llvmpipe-'; }

# The threads are started with the first frame's drawing, so the count is read once the
# program has drawn for a moment.
count_threads() {
  start_program vornhale "$@"
  wait_window
  wait_started
  sleep 0.5
  THREADS=$(rasteriser_threads)
  quit_with_key Escape
}

usable=$(nproc)
# Held to processors of those this test may use, so that a run held to some stays on them.
mapfile -t mine < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
cases=(
  "$((usable < 4 ? usable : 4))|"
  "1|taskset -c ${mine[0]}"
  "$((usable < 2 ? usable : 2))|taskset -c ${mine[0]},${mine[1]:-${mine[0]}}"
  "3|env LP_NUM_THREADS=3"
  "6|env LP_NUM_THREADS=6"
)
for case in "${cases[@]}"; do
  want="${case%%|*}"
  read -r -a prefix <<<"${case#*|}"
  count_threads "${prefix[@]}"
  [ "$THREADS" -eq "$want" ] ||
    fail "started as '${prefix[*]:-vornhale}', the game drew with $THREADS rasteriser threads, not $want"
done
echo "PASS"
