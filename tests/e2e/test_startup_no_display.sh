#!/bin/bash
# Where no window with OpenGL can be made, both programs say so in one line with the window
# library's own reason, and end with status 1: without DISPLAY, with a display that is not
# there, and on an X server without GLX.
source "$(dirname "$0")/lib.sh"
require_tools
prepare_game

# Runs PROGRAM through the launcher words after it and checks its one line against a pattern.
expect_no_display() {
  local program="$1" reason="$2" printed
  shift 2
  start_program "$program" "$@"
  wait_exit 60
  [ "$EXIT_STATUS" -eq 1 ] || fail "$program ($reason) ended with status $EXIT_STATUS, not 1"
  printed="$(cat "$PROGRAM_OUT")"
  grep -Eqx "Cannot open the display: $reason" <<<"$printed" ||
    fail "$program printed: $printed"
}

for program in vornhale vornhale-editor; do
  expect_no_display "$program" "X11: The DISPLAY environment variable is missing" env -u DISPLAY
  expect_no_display "$program" "X11: Failed to open display :40009" env DISPLAY=:40009
done

# A display without the GLX extension.
start_display 800x600 -extension GLX
for program in vornhale vornhale-editor; do
  expect_no_display "$program" "GLX: GLX extension not found" env DISPLAY="$DISPLAY"
done
echo "PASS"
