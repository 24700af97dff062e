#!/usr/bin/env bash
# The real editor's status line, read back from the screen with the editor's own font: hidden at
# start, shown and hidden by H, it names the cell under the pointer, the brush and the figure,
# and shows a save's outcome for three seconds.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# The figure flies at (808, 4808), its feet in the floor of row 300. The known world holds code
# (7 row + 3 column) mod 7 below row 300 and nothing above it.
start_display
prepare_game
rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
write_known_data "$GAME_DIR/data"

start_program vornhale-editor
wait_window
wait_started
enter_play
move_mouse 500 200
sleep 0.5
screenshot "$E2E_TMP/hidden.png"
[ -z "$(status_lines "$E2E_TMP/hidden.png")" ] || fail "the status line shows before H"

show_status_line
# Window (500, 200) is over row 304, column 53; (100, 500) over row 295, column 41, a block.
wait_status "row 304 column 53: empty | brush empty | flying at 808, 4808"
move_mouse 100 500
wait_status "row 295 column 41: block | brush empty | flying at 808, 4808"
screenshot "$E2E_TMP/shown.png"
status_lines "$E2E_TMP/shown.png"

# The save's outcome, with the start in the floor pointed out, stays for three seconds.
save_with_control_s
wait_status "no unsaved edits | Saved, but the start lies inside solid cells"
shown_at=$SECONDS
top_line() {
  local lines
  lines="$(status_lines "$1")"
  echo "${lines%%$'\n'*}"
}
for _ in $(seq 1 100); do
  screenshot "$E2E_TMP/outcome.png"
  [ "$(top_line "$E2E_TMP/outcome.png")" = "no unsaved edits" ] && break
  sleep 0.2
done
[ "$(top_line "$E2E_TMP/outcome.png")" = "no unsaved edits" ] ||
  fail "the save's outcome stayed on the status line: $(top_line "$E2E_TMP/outcome.png")"
echo "the outcome went after about $((SECONDS - shown_at)) s"

press_h_until hidden

quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
