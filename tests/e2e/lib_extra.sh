# shellcheck shell=bash
# Helpers beside lib.sh for tests that drive several programs at once or end them hard.
# Source it after lib.sh:  source "$(dirname "$0")/lib_extra.sh"
#
#   start_private_display [SIZE]
#                           start one more virtual display (SIZE as for start_display, default
#                           800x600) for the calling shell or subshell, set DISPLAY and
#                           PRIVATE_XVFB_PID. Key presses go to the focused window of a display,
#                           so each program driven by keys at the same time needs one of its own.
#   stop_private_display    end that display by its PID
#   kill_program            end the program started last with SIGKILL, as a crash or a power
#                           cut would, and reap it quietly
#   parallel_runs           print how many programs to drive at once: two for each processor
#                           this process may use (nproc), at most 8. A program driven by keys
#                           spends about half its time waiting for its window, a save or a kill
#   wait_for_slot LIMIT     wait until fewer than LIMIT of this shell's background jobs still run

PRIVATE_XVFB_PID=""

start_private_display() {
  launch_xvfb "$@"
  PRIVATE_XVFB_PID=$XVFB_STARTED_PID
}

stop_private_display() {
  if [ -n "$PRIVATE_XVFB_PID" ]; then
    kill "$PRIVATE_XVFB_PID" 2>/dev/null
    wait "$PRIVATE_XVFB_PID" 2>/dev/null
  fi
  PRIVATE_XVFB_PID=""
}

kill_program() {
  if [ -n "$PROGRAM_PID" ]; then
    kill -KILL "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
    EXIT_STATUS=$?
  fi
  PROGRAM_PID=""
}

parallel_runs() {
  local runs
  runs=$((2 * $(nproc)))
  echo $((runs < 8 ? runs : 8))
}

wait_for_slot() {
  while [ "$(jobs -rp | wc -l)" -ge "$1" ]; do wait -n || true; done
}
