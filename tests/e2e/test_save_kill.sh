#!/bin/bash
# The real editor, saving about sixty times a second with 'S' held, is killed at random moments.
# After every kill the world picture and the object file must each be whole: the file as it was
# or as a save writes it, never a mixture or a cut-off file. The figure flies while it saves, so
# that every save has a new position to write. What a killed save left is kept for the next run,
# whose first save must remove it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_extra.sh"
source "$(dirname "$0")/lib_saves.sh"
require_tools

# The 200 trials are shared among two workers for each processor there is, up to 8.
trials=200
workers=$(parallel_runs)
trials_per_worker=$(((trials + workers - 1) / workers))
originals="$E2E_TMP/originals"
write_known_data "$originals"

# One editor at a time on a display of its own; writes one line per trial: how many saves had
# begun, whether the last one was cut off (1), the leftover temporary files, those of them that
# an earlier run left although this run finished a save, then the verdict.
kill_trials() {
  local results="$1" delay
  E2E_TMP="$E2E_TMP/worker-$2"
  mkdir -p "$E2E_TMP"
  trap 'kill_program; e2e_cleanup; stop_private_display' EXIT
  start_private_display
  prepare_game
  rm -rf "$GAME_DIR/sound"
  mkdir -p "$GAME_DIR/data"
  for _ in $(seq 1 "$trials_per_worker"); do
    find "$GAME_DIR/data" -mindepth 1 ! -name '*.tmp-*' -delete
    cp "$originals"/* "$GAME_DIR/data/"
    start_program vornhale-editor
    local pid=$PROGRAM_PID
    wait_window 30
    # With 'Z' held chapter one's three pages go by in 15 steps; in play 'Z' does nothing while
    # the figure flies.
    xdotool keydown z keydown s keydown Right
    wait_output "SAVING MAP..." 20
    delay="0.$(printf '%03d' $((RANDOM % 600)))"
    sleep "$delay"
    program_running || fail "the editor ended by itself before the kill"
    kill_program
    xdotool keyup Right keyup s keyup z
    local saves cut_off=0 verdict leftovers stale=0
    saves=$(grep -o "SAVING MAP..." "$PROGRAM_OUT" | wc -l)
    [ "$(tail -c 13 "$PROGRAM_OUT")" = "SAVING MAP..." ] && cut_off=1
    grep -q 'DONE!' "$PROGRAM_OUT" &&
      stale=$(find "$GAME_DIR/data" -name '*.tmp-*' ! -name "*.tmp-$pid" | wc -l)
    { read -r verdict && read -r leftovers; } < <(check_saved_files "$GAME_DIR/data" "$originals")
    echo "$saves $cut_off $leftovers $stale $verdict (killed $delay s into saving)" >>"$results"
  done
}

started=$SECONDS
pids=()
for worker in $(seq 1 "$workers"); do
  kill_trials "$E2E_TMP/results-$worker" "$worker" &
  pids+=($!)
done
worker_failures=0
for pid in "${pids[@]}"; do wait "$pid" || worker_failures=$((worker_failures + 1)); done

cat "$E2E_TMP"/results-* >"$E2E_TMP/results" 2>/dev/null
ran=$(wc -l <"$E2E_TMP/results")
corrupted=$(grep -c ' corrupt: ' "$E2E_TMP/results")
grep ' corrupt: ' "$E2E_TMP/results" | cut -d ' ' -f 5- | head -n 10
read -r saves mid_save leftovers stale < <(awk '{ s += $1; c += $2; t += $3; o += $4 }
  END { print s + 0, c + 0, t + 0, o + 0 }' "$E2E_TMP/results")
echo "trials: $ran, corrupted: $corrupted"
echo "saves begun: $saves, kills during a save: $mid_save, leftover temporary files: $leftovers," \
  "of an earlier run after a finished save: $stale, $((SECONDS - started)) s"
[ "$worker_failures" -eq 0 ] ||
  fail "$worker_failures of $workers workers could not run their trials"
[ "$ran" -ge "$trials" ] || fail "only $ran trials ran"
[ "$corrupted" -eq 0 ] || fail "$corrupted trials left a damaged file"
[ "$stale" -eq 0 ] || fail "$stale temporary files of killed saves outlived the next run's save"
echo "PASS"
