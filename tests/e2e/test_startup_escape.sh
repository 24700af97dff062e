#!/bin/bash
# Escape held down while a program starts: it opens its display, sets the game up, prints the
# three OpenGL lines and ends with status 0 without drawing a frame. The key goes down before the
# program starts; the display's key repeat tells the new window it is held. A marker loaded into
# the program reports every frame it begins, and does so for a program started without Escape.
source "$(dirname "$0")/lib.sh"
require_tools
marker="$VORNHALE_BIN/tests/libvornhale_frame_marker.so"
[ -f "$marker" ] || fail "$marker is not built"
start_display
prepare_game
# Held keys repeat every 10 ms, so that the window hears of Escape within its first frames.
xset r on
xset r rate 250 100

# The sanitizer's runtime, when there is one, must stay first; the marker must come before the GL
# library so that the programs' calls reach it.
read -r -a preload <<<"${VORNHALE_PRELOAD:-}"
VORNHALE_PRELOAD="${preload[*]:0:1} $marker ${preload[*]:1}"

for program in vornhale vornhale-editor; do
  start_program "$program"
  wait_window
  for tries in $(seq 1 600); do
    grep -q "^frame begun$" "$PROGRAM_ERR" && break
    program_running || fail "$program ended before its first frame"
    sleep 0.05
  done
  grep -q "^frame begun$" "$PROGRAM_ERR" || fail "the marker saw no frame of $program in 30 s"
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "$program ended with status $EXIT_STATUS on Escape"

  xdotool keydown Escape
  sleep 0.8
  start_program "$program"
  wait_exit 60
  xdotool keyup Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "$program ended with status $EXIT_STATUS with Escape held"
  [ "$(wc -l <"$PROGRAM_OUT")" -eq 3 ] || fail "$program printed other than three lines"
  sed -n 3p "$PROGRAM_OUT" | grep -Eq '^[0-9]+\.[0-9]+' ||
    fail "$program's third line is not an OpenGL version: $(sed -n 3p "$PROGRAM_OUT")"
  ! grep -q "^frame begun$" "$PROGRAM_ERR" || fail "$program drew a frame with Escape held"
done
echo "PASS"
