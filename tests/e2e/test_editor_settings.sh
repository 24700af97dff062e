#!/usr/bin/env bash
# The real editor keeps the designer's choices between runs in $XDG_CONFIG_HOME/vornhale/
# editor.conf: written at exit, read at the next start; without the file, and with a damaged
# one, it starts as it always has, pixel for pixel, and a damaged file is left as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

settings="$XDG_CONFIG_HOME/vornhale/editor.conf"
start_display
prepare_known_game

# Starts the editor into play with the pointer at a place of its own.
start_editor() {
  start_program vornhale-editor
  wait_window
  wait_started
  enter_play
  move_mouse 613 141
  sleep 0.5
}
# Presses KEY until the screen differs from the picture BEFORE.
press_until_changed() {
  act_until other "$2" "$1 changed nothing on the screen" hold_key "$1" 0.3
}
# The view above the status line once the live check's verdict shows, into FILE.
settled_view() {
  wait_status "be finished"
  sleep 3.5
  screenshot "$E2E_TMP/settled.png"
  convert "$E2E_TMP/settled.png" -crop 800x360+0+0 +repage "$1"
}
quit_editor() {
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
}

# No settings file: the plain frame; H, '-' twice, W and F12 are written at exit.
start_editor
screenshot "$E2E_TMP/plain.png"
[ -z "$(status_lines "$E2E_TMP/plain.png")" ] || fail "the status line shows without a settings file"
show_status_line
screenshot "$E2E_TMP/step.png"
press_until_changed minus "$E2E_TMP/step.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/step.png"
press_until_changed minus "$E2E_TMP/step.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/step.png"
press_until_changed w "$E2E_TMP/step.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/step.png"
press_until_changed F12 "$E2E_TMP/step.png"
settled_view "$E2E_TMP/chosen.png"
quit_editor
expected="# The Vornhale level editor's settings, kept by the editor.
status-line = shown
zoom = 1/4
shading = on
key-help = shown"
[ "$(cat "$settings")" = "$expected" ] || fail "the settings file holds: $(cat "$settings")"
echo "written: $(tr '\n' ';' <"$settings")"

# The next start reads them: the status line and the keys show, the view is at 1/4 with the
# shading on.
start_editor
settled_view "$E2E_TMP/read.png"
[ "$(differing_pixels "$E2E_TMP/read.png" "$E2E_TMP/chosen.png" 0)" = 0 ] ||
  fail "the next start does not show the view as it was chosen"
echo "read at the next start"
# Back to the defaults, which are written too.
press_h_until hidden
screenshot "$E2E_TMP/step.png"
press_until_changed F12 "$E2E_TMP/step.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/step.png"
press_until_changed w "$E2E_TMP/step.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/step.png"
press_until_changed equal "$E2E_TMP/step.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/step.png"
press_until_changed equal "$E2E_TMP/step.png"
quit_editor
grep -qx "status-line = hidden" "$settings" && grep -qx "zoom = 1" "$settings" &&
  grep -qx "shading = off" "$settings" && grep -qx "key-help = hidden" "$settings" || fail "the settings file holds: $(cat "$settings")"

# With the defaults in the file, and with a damaged file, the frame is the plain one.
start_editor
screenshot "$E2E_TMP/defaults.png"
[ "$(differing_pixels "$E2E_TMP/defaults.png" "$E2E_TMP/plain.png" 0)" = 0 ] ||
  fail "with the defaults in the file the frame is not the plain one"
quit_editor
printf 'status-line = shown\nzoom = far\n' >"$settings"
cp "$settings" "$E2E_TMP/damaged.conf"
start_editor
screenshot "$E2E_TMP/damaged.png"
[ "$(differing_pixels "$E2E_TMP/damaged.png" "$E2E_TMP/plain.png" 0)" = 0 ] ||
  fail "a damaged settings file changed the frame"
grep -qxF "$settings: line 2 gives zoom a value it does not take; the editor starts without its settings" \
  "$PROGRAM_OUT" || fail "the damaged file was not named on the console"
quit_editor
cmp -s "$settings" "$E2E_TMP/damaged.conf" || fail "the damaged file was replaced unasked"
echo "PASS"
