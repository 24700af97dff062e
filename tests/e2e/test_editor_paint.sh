#!/usr/bin/env bash
# Paints one tile with the real level editor in a virtual display and saves; then saves into a
# data folder that cannot be written and checks that the editor says so and both files survive.
source "$(dirname "$0")/lib.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# The player starts at (808, 4808) and, flying freely, stays there. The mouse at window point
# (500, 200) is 50 picture pixels right of and 50 above the view's centre, so the cursor point
# is (858, 4858): column 858 / 16 = 53, row 4858 / 16 + 1 = 304.
start_x=808
start_y=4808
mouse_x=500
mouse_y=200
row=304
column=53

# A known world (a floor of Block along row 300) and a known object file, kept aside as well.
write_data() {
  mkdir -p "$GAME_DIR/data"
  python3 - "$GAME_DIR/data" "$start_x" "$start_y" <<'PY' || fail "could not write the data files"
import struct, sys
data, x, y = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0x01, 0xF4, 0x01, 24, 0])
pixels = bytearray(3 * 500 * 500)
for column in range(500):
    i = 3 * (300 * 500 + column)
    pixels[i:i + 3] = bytes([26, 122, 86])
open(data + "/world.tga", "wb").write(header + pixels)
positions = [x, y, 400.0, 4900.0] + [1000.0 + 10 * k for k in range(20)]
open(data + "/objects", "wb").write(struct.pack("<24d", *positions))
PY
  cp "$GAME_DIR/data/world.tga" "$E2E_TMP/world-before.tga"
  cp "$GAME_DIR/data/objects" "$E2E_TMP/objects-before"
}

# How many saves the editor has begun.
saves() {
  grep -o "SAVING MAP" "$PROGRAM_OUT" | wc -l
}

# Waits (up to 30 s) until the editor has begun at least N saves.
wait_saves() {
  for _ in $(seq 1 300); do
    [ "$(saves)" -ge "$1" ] && return 0
    program_running || fail "the editor ended before saving"
    sleep 0.1
  done
  fail "the editor began fewer than $1 saves within 30 s"
}

# Pages past chapter one, chooses brush '3', paints at the known point, saves and quits.
paint_and_save() {
  wait_window
  move_mouse "$mouse_x" "$mouse_y"
  # The window opens before the pictures and sounds load; the three driver lines follow them.
  for _ in $(seq 1 400); do
    [ "$(wc -l <"$PROGRAM_OUT")" -ge 3 ] && break
    program_running || fail "the editor ended during start-up"
    sleep 0.05
  done
  # Keys are read by level once a pass, and a loaded machine can stall a pass for longer than a
  # short press, so every key is held until its effect shows. 'Z' pages chapter one while 'S' is
  # held: the first save says play has begun (in free flight 'Z' does nothing).
  xdotool keydown z keydown s
  wait_saves 1
  xdotool keyup s keyup z
  # With '3' held the brush is Rock from the step after the first one that sees it; the button
  # and 'S' stay down until a save has been made with them, so the last save holds the paint.
  xdotool keydown 3
  sleep 0.3
  local before
  before=$(saves)
  xdotool mousedown 1 keydown s
  wait_saves $((before + 2))
  xdotool keyup s mouseup 1 keyup 3
  # Each save syncs both files to the disk, which can stall the loop on a busy machine, and a key
  # pressed and released between two polls is not seen: hold Escape until the editor has gone.
  for _ in $(seq 1 20); do
    program_running || break
    hold_key Escape 0.3
  done
  wait_exit
  [ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
}

# Prints the cells whose pixel differs between two world pictures, and any layout difference.
world_changes() {
  python3 - "$1" "$2" <<'PY'
import sys
old, new = (open(path, "rb").read() for path in sys.argv[1:3])
if len(new) != 750018 or old[:18] != new[:18]:
    print("layout", len(new))
for i in range(250000):
    a, b = old[18 + 3 * i:21 + 3 * i], new[18 + 3 * i:21 + 3 * i]
    if a != b:
        print(i // 500, i % 500, *b)
PY
}

start_display

# A save writes the painted cell and nothing else.
prepare_game
write_data
start_program vornhale-editor
paint_and_save
grep -q "^SAVING MAP...DONE!$" "$PROGRAM_OUT" || fail "no DONE! line"
grep -q "FAILED" "$PROGRAM_OUT" && fail "a save failed"
changes="$(world_changes "$E2E_TMP/world-before.tga" "$GAME_DIR/data/world.tga")"
# Rock is stored as blue 100, green 30, red 43.
[ "$changes" = "$row $column 100 30 43" ] ||
  fail "expected only cell ($row, $column) to become Rock, got: $changes"
cmp -s "$E2E_TMP/objects-before" "$GAME_DIR/data/objects" ||
  fail "the object file changed although nothing was placed and the player stood still"

# A save that cannot be written reports the failure and keeps both files.
rm -rf "$GAME_DIR"
prepare_game
write_data
# Root ignores permissions, so the editor runs in a mount namespace of its own in which the data
# folder is mounted read-only; where mounting is not allowed, a file size limit refuses the write.
read_only=(unshare -m --propagation private bash -c
  'mount --bind data data && mount -o remount,bind,ro data && exec "$@"' read-only)
if (cd "$GAME_DIR" && "${read_only[@]}" bash -c '! touch data/probe' 2>/dev/null); then
  echo "saving into a read-only data folder"
  start_program vornhale-editor "${read_only[@]}"
else
  echo "saving with a file size limit"
  start_program vornhale-editor bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' size-limited
fi
paint_and_save
grep -q "^SAVING MAP...FAILED: .*world.tga" "$PROGRAM_OUT" || fail "no FAILED line naming the world picture"
grep -q "DONE!" "$PROGRAM_OUT" && fail "a failed save said DONE!"
cmp -s "$E2E_TMP/world-before.tga" "$GAME_DIR/data/world.tga" || fail "the world picture changed"
cmp -s "$E2E_TMP/objects-before" "$GAME_DIR/data/objects" || fail "the object file changed"
grep -m 1 "FAILED" "$PROGRAM_OUT"
echo "editor paint and save: ok"
