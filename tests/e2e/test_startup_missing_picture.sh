#!/bin/bash
# Without the editor's marker picture, the first picture the setup loads, both programs print the
# failure message naming it, and nothing else, and end with status -1 (255 in the shell).
source "$(dirname "$0")/lib.sh"
require_tools
start_display

for program in vornhale vornhale-editor; do
  prepare_game
  rm -f "$GAME_DIR/sprites/editor.tga"
  start_program "$program"
  wait_exit 60
  [ "$EXIT_STATUS" -eq 255 ] || fail "$program ended with status $EXIT_STATUS, not 255"
  printed="$(cat "$PROGRAM_OUT")"
  [ "$printed" = "Image file failed to load correctly: sprites/editor.tga" ] ||
    fail "$program printed: $printed"
  rm -rf "$GAME_DIR"
done
echo "PASS"
