#!/usr/bin/env bash
# In the real editor Ctrl+Z takes back a whole stroke of the 3 x 3 brush, however many cells it
# painted, and Ctrl+Y puts it back, as saves with Ctrl+S show; each Ctrl+S saves once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# The figure flies at (808, 4808) over the empty rows above the floor of row 300.
start_display
prepare_game
rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
write_known_data "$GAME_DIR/data"
cp -r "$GAME_DIR/data" "$E2E_TMP/originals"
painted() {
  world_changes "$E2E_TMP/originals/world.tga" "$GAME_DIR/data/world.tga" | tr '\n' ';'
}

start_program vornhale-editor
wait_window
wait_started
enter_play
show_status_line

# One stroke: rock, 'A' held for the 3 x 3 brush, the pointer moving along row 304.
move_mouse 500 200
xdotool keydown 3 keydown a
sleep 0.2
xdotool mousedown 1
wait_status ": rock |"
for x in 516 532 548 564; do
  move_mouse "$x" 200
  sleep 0.15
done
wait_status "row 304 column 55: rock"
xdotool mouseup 1 keyup a keyup 3
save_with_control_s
stroke="$(painted)"
cells=$(tr ';' '\n' <<<"$stroke" | grep -c .)
[ "$cells" -ge 15 ] || fail "the stroke painted only $cells cells: $stroke"
[ -z "$(tr ';' '\n' <<<"$stroke" | grep -v ' 100 30 43$')" ] || fail "the stroke is not all rock"
echo "the stroke painted $cells cells"

# Presses Ctrl with KEY until a save shows the world as WANT (a press that a stalled pass misses
# is pressed again; the history holds one stroke, so an extra press changes nothing).
press_until_saved() {
  local key="$1" want="$2" tries
  for tries in $(seq 1 10); do
    hold_keys 0.3 ctrl "$key"
    sleep 0.2
    save_with_control_s
    [ "$(painted)" = "$want" ] && return 0
  done
  fail "Ctrl+$key did not give the expected world; it holds: $(painted)"
}

press_until_saved z ""
cmp -s "$E2E_TMP/originals/world.tga" "$GAME_DIR/data/world.tga" ||
  fail "after Ctrl+Z the world is not the one before the stroke"
press_until_saved y "$stroke"
press_until_saved z ""
# Ctrl+Shift+Z steps forward too.
for _ in $(seq 1 10); do
  hold_keys 0.3 ctrl shift z
  sleep 0.2
  save_with_control_s
  [ "$(painted)" = "$stroke" ] && break
done
[ "$(painted)" = "$stroke" ] || fail "Ctrl+Shift+Z did not put the stroke back"

quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
grep -q "Unsaved edits not kept" "$PROGRAM_OUT" && fail "a recovery file could not be written"
echo "PASS"
