#!/usr/bin/env bash
# The real editor's painting tools as a designer uses them, each checked in the saved world and
# each taken back by one Ctrl+Z: a drag in three jumps of the pointer paints the whole row
# between its ends, a click released within a frame paints its cell, Shift+click draws a line
# from the last painted cell, Ctrl and a drag fill a rectangle, Ctrl+Shift and a drag select for
# Ctrl+C and Ctrl+V, and P picks the tile under the pointer as the brush.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# The figure flies at (808, 4808) over the empty rows above the floor of row 300; below it every
# column holds code 3 x column mod 7. At zoom 1 the pointer at window (32 c - 1200, 9932 - 32 r)
# is over the middle of cell (r, c).
start_display
prepare_known_game

over() {
  move_mouse $((32 * $2 - 1200)) $((9932 - 32 * $1))
}
# The cells the last save changed, "row column blue green red" a line, in order.
saved_cells() {
  world_changes "$ORIGINALS/world.tga" "$GAME_DIR/data/world.tga"
}
rock="100 30 43"
# Each cell of rows first to last and columns first to last, in CODE's colours.
cells() {
  local row column
  for row in $(seq "$1" "$2"); do
    for column in $(seq "$3" "$4"); do echo "$row $column $5"; done
  done
}
# Ctrl+Z, again until a save shows the world as WANT (a press a stalled pass missed is pressed
# again; one seen changes the world, so no press is counted twice).
undo_until() {
  local want="$1" tries
  for tries in $(seq 1 10); do
    hold_keys 0.3 ctrl z
    sleep 0.2
    save_with_control_s
    [ "$(saved_cells)" = "$want" ] && return 0
  done
  fail "Ctrl+Z did not take the world back to: $want; it holds: $(saved_cells)"
}
status_lines_now() {
  screenshot "$E2E_TMP/now.png"
  status_lines "$E2E_TMP/now.png"
}
check_saved() {
  local what="$1" want="$2"
  save_with_control_s
  [ "$(saved_cells)" = "$want" ] || fail "$what: expected $(wc -l <<<"$want") cells, the save holds: $(saved_cells)"
  echo "$what: ok"
}

start_program vornhale-editor
wait_window
wait_started
enter_play
show_status_line
xdotool keydown 3
wait_status "| brush rock |"
xdotool keyup 3

# A drag along row 305 from column 40 to 60, the pointer jumping 7, 6 and 7 columns at a time.
over 305 40
wait_status "row 305 column 40: empty"
xdotool mousedown 1
wait_status "row 305 column 40: rock"
for column in 47 53 60; do
  over 305 "$column"
  wait_status "row 305 column $column: rock"
done
xdotool mouseup 1
check_saved "a stroke in three jumps" "$(cells 305 305 40 60 "$rock")"
undo_until ""

# A click pressed and let go within a millisecond, inside one frame.
over 303 42
wait_status "row 303 column 42: empty"
xdotool click 1
wait_status "row 303 column 42: rock"
check_saved "a click within a frame" "303 42 $rock"

# Shift+click: the line from the click before to row 308, column 52.
over 308 52
wait_status "row 308 column 52: empty"
xdotool keydown shift
sleep 0.3
xdotool click 1
wait_status "row 308 column 52: rock"
xdotool keyup shift
save_with_control_s
python3 - <<PY || fail "Shift+click did not paint a line from (303, 42) to (308, 52): $(saved_cells | tr '\n' ';')"
cells = [tuple(int(v) for v in line.split()[:2]) for line in """$(saved_cells)""".splitlines()]
by_column = sorted(cells, key=lambda cell: cell[1])
assert (303, 42) in cells and (308, 52) in cells
# One cell in each column from 42 to 52, each next to the one before.
assert [column for _, column in by_column] == list(range(42, 53)), by_column
assert all(abs(a[0] - b[0]) <= 1 for a, b in zip(by_column, by_column[1:])), by_column
PY
echo "Shift+click: ok"
undo_until "303 42 $rock"
undo_until ""

# Ctrl and a drag from (306, 44) to (309, 50) fill the rectangle when the button is let go.
over 306 44
wait_status "row 306 column 44: empty"
xdotool keydown ctrl
sleep 0.3
xdotool mousedown 1
sleep 0.5
over 309 50
wait_status "row 309 column 50: empty"
xdotool mouseup 1
wait_status "row 309 column 50: rock"
xdotool keyup ctrl
check_saved "a rectangle filled" "$(cells 306 309 44 50 "$rock")"
undo_until ""

# Ctrl+Shift and a drag select rows 297 to 299 of columns 50 to 53 (rock-b, rock, big block-b,
# big block); Ctrl+C copies it and Ctrl+V pastes it with its top-left cell at (309, 56).
over 299 50
wait_status "row 299 column 50: background rock"
xdotool keydown ctrl keydown shift
sleep 0.3
xdotool mousedown 1
sleep 0.5
over 297 53
wait_status "row 297 column 53: big block"
xdotool mouseup 1
sleep 0.5
xdotool keyup shift keyup ctrl
for _ in $(seq 1 5); do
  hold_keys 0.3 ctrl c
  grep -qF "Copied 4 x 3 cells" <<<"$(status_lines_now)" && break
done
wait_status "Copied 4 x 3 cells"
over 309 56
wait_status "row 309 column 56: empty"
for _ in $(seq 1 5); do
  hold_keys 0.3 ctrl v
  grep -qF "Pasted 4 x 3 cells" <<<"$(status_lines_now)" && break
done
wait_status "Pasted 4 x 3 cells"
pasted=""
for row in 307 308 309; do
  pasted+="$row 56 65 30 37"$'\n'"$row 57 $rock"$'\n'"$row 58 41 69 56"$'\n'"$row 59 36 132 95"$'\n'
done
check_saved "a copy pasted" "${pasted%$'\n'}"
undo_until ""

# P over a big block makes it the brush, and over a background block the background block.
over 296 53
wait_status "row 296 column 53: big block"
hold_key p 0.3
wait_status "| brush big block |"
over 304 40
wait_status "row 304 column 40: empty"
xdotool click 1
wait_status "row 304 column 40: big block"
over 296 54
wait_status "row 296 column 54: background block"
hold_key p 0.3
wait_status "| brush background block |"
over 304 41
wait_status "row 304 column 41: empty"
xdotool click 1
wait_status "row 304 column 41: background block"
check_saved "picked tiles painted" "304 40 36 132 95"$'\n'"304 41 31 59 46"
undo_until "304 40 36 132 95"
undo_until ""

quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
