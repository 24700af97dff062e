#!/usr/bin/env bash
# The real editor checks in the background whether the edited world can still be finished: once
# a memory is walled in by painting, the status line says that the world cannot be finished, and
# that the memory cannot be reached, and a mark stands over it; taking the wall back with Ctrl+Z
# makes it one that can be finished again.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# A floor of blocks along row 300, the figure flying just above it at (808, 4840), memory 4 (F4's)
# on the floor in column 60, the other nine to the left of it and the love bird to the right.
write_floor_world() {
  write_world "$1" <<'PY'
for column in range(1, 500):
    block(300, column)
memories = [(400.0 + 40 * k, 4824.0) for k in range(10)]
memories[3] = (968.0, 4824.0)
positions = [808.0, 4840.0, 1200.0, 4816.0] + [v for point in memories for v in point]
PY
}

# The window point over cell (row, column) with the figure at (808, 4840): the cursor point is
# (608 + x / 2, 4990 - y / 2), in the row below the cell it paints.
window_x() { echo $((2 * ($1 * 16 + 8 - 608))); }
window_y() { echo $((2 * (4990 - ($1 - 1) * 16 - 8))); }

# Whether any screen pixel of a rectangle has the colour of the mark in the editor's font.
mark_shown() {
  convert "$1" -depth 8 rgb:"$E2E_TMP/mark.rgb" || fail "cannot read the screenshot $1"
  python3 - "$E2E_TMP/mark.rgb" "$GAME_DIR/sprites/font.tga" "$2" "$3" "$4" "$5" <<'PY'
import sys
screen, font = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
x0, y0, x1, y1 = map(int, sys.argv[3:7])
width, height = font[12] | font[13] << 8, font[14] | font[15] << 8
mark_frame = 127 - 32 + 1
colours = set()
for y in range(height):
    for x in range(mark_frame * 8, mark_frame * 8 + 8):
        i = 18 + 4 * (y * width + x)
        if font[i + 3] == 255:
            colours.add((font[i + 2], font[i + 1], font[i]))
found = any(tuple(screen[3 * (y * 800 + x):3 * (y * 800 + x) + 3]) in colours
            for y in range(y0, y1 + 1) for x in range(x0, x1 + 1))
sys.exit(0 if found else 1)
PY
}

start_display
prepare_game
rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
write_floor_world "$GAME_DIR/data"

start_program vornhale-editor
wait_window
wait_started
enter_play
show_status_line
wait_status "can be finished: one run collects all 10 memories"

# Memory 4 lies at view point (360, 118), so its mark covers screen x 712 to 727 and y 333 to
# 357; nothing is drawn there while it can be reached.
screenshot "$E2E_TMP/open.png"
mark_shown "$E2E_TMP/open.png" 700 320 740 370 && fail "a mark over a memory that can be reached"

# One stroke of rock: walls in columns 58 and 62 and a roof over columns 58 to 62, a room too
# low to walk into. The button stays down while the pointer goes from cell to cell, each time
# until the status line says the cell under it is rock.
move_mouse "$(window_x 58)" "$(window_y 301)"
xdotool keydown 3
sleep 0.3
xdotool mousedown 1
for cell in "301 58" "302 58" "302 59" "302 60" "302 61" "302 62" "301 62"; do
  set -- $cell
  move_mouse "$(window_x "$2")" "$(window_y "$1")"
  wait_status "row $1 column $2: rock |"
done
xdotool mouseup 1 keyup 3
walled_at=$(date +%s.%N)
wait_status "cannot be finished: the best run found collects 9 of 10 memories"
wait_status "memory 4 cannot be reached at all"
echo "marked unreachable $(python3 -c "print(f'{$(date +%s.%N) - $walled_at:.2f}')") s after the last stroke"
screenshot "$E2E_TMP/walled.png"
mark_shown "$E2E_TMP/walled.png" 700 320 740 370 || fail "no mark over the walled-in memory"

# Ctrl+Z takes the whole stroke back.
hold_keys 0.3 ctrl z
wait_status "can be finished: one run collects all 10 memories"

quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
