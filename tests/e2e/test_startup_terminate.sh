#!/bin/bash
# A running program ends at once on SIGTERM, like any console program, in the story and with
# its sound playing.
source "$(dirname "$0")/lib.sh"
require_tools
start_display
prepare_game

for program in vornhale vornhale-editor; do
  start_program "$program"
  wait_window
  wait_started
  kill -TERM "$PROGRAM_PID"
  wait_exit 3
  [ "$EXIT_STATUS" -eq 143 ] || fail "$program ended with status $EXIT_STATUS on SIGTERM, not 143"
done
echo "PASS"
