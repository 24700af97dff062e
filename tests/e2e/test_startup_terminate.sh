#!/bin/bash
# A running program ends at once on SIGTERM, SIGHUP and SIGQUIT, like any console program, in the
# story and with its sound playing.
source "$(dirname "$0")/lib.sh"
require_tools
start_display
prepare_game

# SIGHUP comes when the terminal a program was started from closes, SIGQUIT from Ctrl+\; the
# program ends by the signal as after Escape, so SIGQUIT would leave a core dump behind.
ulimit -c 0
for program in vornhale vornhale-editor; do
  for signal in TERM:143 HUP:129 QUIT:131; do
    start_program "$program"
    wait_window
    wait_started
    kill "-${signal%:*}" "$PROGRAM_PID"
    wait_exit 3
    [ "$EXIT_STATUS" -eq "${signal#*:}" ] ||
      fail "$program ended with status $EXIT_STATUS on SIG${signal%:*}, not ${signal#*:}"
  done
done
echo "PASS"
