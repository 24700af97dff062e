#!/bin/bash
# Without the editor's marker picture, the first picture the setup loads, both programs print the
# failure message naming it, and nothing else, and end with status -1 (255 in the shell).
# (Without any display they say that instead: test_startup_no_display.sh.)
source "$(dirname "$0")/lib.sh"
require_tools
start_display

expect_picture_failure() {
  local program="$1" why="$2" printed
  wait_exit 60
  [ "$EXIT_STATUS" -eq 255 ] || fail "$program $why ended with status $EXIT_STATUS, not 255"
  printed="$(cat "$PROGRAM_OUT")"
  [ "$printed" = "Image file failed to load correctly: sprites/editor.tga" ] ||
    fail "$program $why printed: $printed"
}

for program in vornhale vornhale-editor; do
  prepare_game
  rm -f "$GAME_DIR/sprites/editor.tga"
  start_program "$program"
  expect_picture_failure "$program" "without sprites/editor.tga"
  rm -rf "$GAME_DIR"
done
echo "PASS"
