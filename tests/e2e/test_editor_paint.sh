#!/usr/bin/env bash
# Paints one tile with the real level editor in a virtual display and saves; then saves into a
# folder that cannot be written and checks that the editor says so and both files survive.
set -euo pipefail

editor="${VORNHALE_BIN:?}/vornhale-editor"
game="${VORNHALE_GAME:?}"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "cannot run here: $tool is missing"; exit 77; }
done

work="$(mktemp -d)"
xvfb_pid=""
editor_pid=""
cleanup() {
  if [[ -n "$editor_pid" ]]; then kill "$editor_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The player starts at (808, 4808) and, flying freely, stays there. The mouse at window point
# (500, 200) is 50 picture pixels right of and 50 above the view's centre, so the cursor point
# is (858, 4858): column 858 / 16 = 53, row 4858 / 16 + 1 = 304.
start_x=808
start_y=4808
mouse_x=500
mouse_y=200
row=304
column=53

# A known world (a floor of Block along row 300) and a known object file.
make_game_folder() {
  local folder="$1"
  mkdir -p "$folder"
  cp -r "$game/." "$folder/"
  mkdir -p "$folder/data"
  python3 - "$folder/data" "$start_x" "$start_y" <<'EOF'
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
EOF
}

start_display() {
  exec 3< <(Xvfb -displayfd 1 -screen 0 800x600x24 +extension GLX -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  local number
  read -r -t 10 number <&3 || fail "the virtual display did not start"
  export DISPLAY=":$number"
}

hold_key() {
  xdotool keydown "$1"
  sleep 0.12
  xdotool keyup "$1"
  sleep 0.08
}

# Starts the editor in a game folder (through the given launcher words, if any), pages past the
# story, paints at the known point and saves; the console text lands in the folder's console.txt.
run_editor_session() {
  local folder="$1"
  shift
  (cd "$folder" && exec "$@" "$editor" >console.txt 2>stderr.txt) &
  editor_pid=$!
  local window=""
  for _ in $(seq 200); do
    window="$(xdotool search --name '^Vornhale$' 2>/dev/null | head -n 1)" && [[ -n "$window" ]] && break
    kill -0 "$editor_pid" 2>/dev/null || fail "the editor ended before its window opened"
    sleep 0.05
  done
  [[ -n "$window" ]] || fail "no editor window"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" "$mouse_x" "$mouse_y"
  sleep 0.2
  # Chapter one has three pages; a spare press is harmless, 'Z' does nothing in free flight.
  for _ in 1 2 3 4; do hold_key z; done
  hold_key 3
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.05
  hold_key s
  hold_key Escape
  local status=0
  wait "$editor_pid" || status=$?
  editor_pid=""
  [[ "$status" -eq 0 ]] || fail "the editor ended with status $status"
}

# Prints the cells whose pixel differs between two world pictures, and any header difference.
world_changes() {
  python3 - "$1" "$2" <<'EOF'
import sys
old, new = (open(path, "rb").read() for path in sys.argv[1:3])
if len(new) != 750018 or old[:18] != new[:18]:
    print("layout", len(new))
for i in range(250000):
    a, b = old[18 + 3 * i:21 + 3 * i], new[18 + 3 * i:21 + 3 * i]
    if a != b:
        print(i // 500, i % 500, *b)
EOF
}

start_display

# A save writes the painted cell and nothing else.
make_game_folder "$work/paint"
cp "$work/paint/data/world.tga" "$work/world-before.tga"
cp "$work/paint/data/objects" "$work/objects-before"
run_editor_session "$work/paint"
grep -q "SAVING MAP...DONE!" "$work/paint/console.txt" || fail "no DONE! line: $(cat "$work/paint/console.txt")"
grep -q "FAILED" "$work/paint/console.txt" && fail "a save failed: $(cat "$work/paint/console.txt")"
changes="$(world_changes "$work/world-before.tga" "$work/paint/data/world.tga")"
# Rock is stored as blue 100, green 30, red 43.
[[ "$changes" == "$row $column 100 30 43" ]] || fail "expected only cell ($row, $column) to become Rock, got: $changes"
cmp -s "$work/objects-before" "$work/paint/data/objects" ||
  fail "the object file changed although nothing was placed and the player stood still"

# A save into a folder that cannot be written reports the failure and keeps both files.
make_game_folder "$work/locked"
cp "$work/locked/data/world.tga" "$work/world-before.tga"
cp "$work/locked/data/objects" "$work/objects-before"
data="$work/locked/data"
# Root ignores permissions, so the editor runs in a mount namespace of its own in which the data
# folder is mounted read-only; where mounting is not allowed, a file size limit refuses the write.
read_only=(unshare -m --propagation private bash -c
  'mount --bind data data && mount -o remount,bind,ro data && exec "$@"' read-only)
if (cd "$work/locked" && "${read_only[@]}" bash -c '! touch data/probe' 2>/dev/null); then
  echo "saving into a read-only data folder"
  run_editor_session "$work/locked" "${read_only[@]}"
else
  echo "saving with a file size limit"
  run_editor_session "$work/locked" bash -c 'trap "" XFSZ; ulimit -f 64; exec "$@"' size-limited
fi
grep -q "^SAVING MAP...FAILED: .*world.tga" "$work/locked/console.txt" ||
  fail "no FAILED line naming the world picture: $(cat "$work/locked/console.txt")"
grep -q "DONE!" "$work/locked/console.txt" && fail "a failed save said DONE!"
cmp -s "$work/world-before.tga" "$data/world.tga" || fail "the world picture changed"
cmp -s "$work/objects-before" "$data/objects" || fail "the object file changed"
grep -m 1 "FAILED" "$work/locked/console.txt"
echo "editor paint and save: ok"
