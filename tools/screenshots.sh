#!/usr/bin/env bash
# Renders screenshots of the real game and editor in a virtual X display into docs/, for the
# README. Build first (the build also makes the pictures); this script builds nothing.
#
#   tools/screenshots.sh [BUILD_DIR]     (default: ./build)
#
# Each shot runs in a fresh copy of the game folder, without its sounds (they only slow the
# start), some with the player's start moved to the place worth showing.
repo="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$repo/build}" 2>/dev/null && pwd)" || {
  echo "no build folder at ${1:-$repo/build}" >&2
  exit 1
}
export VORNHALE_BIN="$build" VORNHALE_GAME="$repo/game"
docs="$repo/docs"

source "$repo/tests/e2e/lib.sh"
require_tools
command -v python3 >/dev/null 2>&1 || fail "python3 is not installed"
[ -f "$VORNHALE_GAME/sprites/guy.tga" ] || fail "no pictures in $VORNHALE_GAME/sprites: build first"
mkdir -p "$docs" || fail "cannot make $docs"
start_display

# A fresh copy of the game folder; with X and Y, the player starts there instead.
fresh_game() {
  rm -rf "$E2E_TMP/game"
  prepare_game
  rm -rf "$GAME_DIR/sound"
  [ $# -eq 2 ] || return 0
  python3 - "$GAME_DIR/data/objects" "$1" "$2" <<'PY' || fail "cannot write the object file"
import struct, sys
path, x, y = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
rest = open(path, "rb").read()[16:192]
open(path, "wb").write(struct.pack("<2d", x, y) + rest)
PY
}

# Prints "X Y": memory K's position in the shipped object file, moved by DX, DY.
near_memory() {
  python3 - "$VORNHALE_GAME/data/objects" "$@" <<'PY'
import struct, sys
values = struct.unpack("<24d", open(sys.argv[1], "rb").read(192))
k, dx, dy = int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
print(values[4 + 2 * k] + dx, values[5 + 2 * k] + dy)
PY
}

launch() {
  start_program "$1"
  wait_window
  wait_started
}

# The story's prompt shows 1.5 s after each page turns; 'Z' then turns the page.
page_chapter_one() {
  for _ in 1 2 3; do
    sleep 1.8
    hold_key z 0.15
  done
}

# Small committed pictures: no metadata, and a palette when the shot has few enough colours.
store_shot() {
  local raw="$1" name="$2" colours
  colours="$(convert "$raw" -format '%k' info:)"
  if [ "$colours" -le 256 ]; then
    convert "$raw" -strip "PNG8:$docs/$name.png"
  else
    convert "$raw" -strip "$docs/$name.png"
  fi || fail "cannot write $docs/$name.png"
  echo "$docs/$name.png ($colours colours)"
}

save_shot() {
  screenshot "$E2E_TMP/$1-raw.png"
  store_shot "$E2E_TMP/$1-raw.png" "$1"
}

# A memory pulses through eight frames in 0.8 s, some of them only a dot: over one pulse, keep
# the shot with the most bright pixels, where it glows widest (the rest of the scene stands still).
save_glowing_shot() {
  local name="$1" shot best="" most=-1 bright
  for shot in 1 2 3 4 5 6 7 8; do
    screenshot "$E2E_TMP/$name-$shot.png"
    sleep 0.1
  done
  for shot in 1 2 3 4 5 6 7 8; do
    bright="$(convert "$E2E_TMP/$name-$shot.png" -colorspace Gray -threshold 85% \
      -format '%[fx:int(mean*w*h)]' info:)"
    if [ "$bright" -gt "$most" ]; then
      most="$bright"
      best="$E2E_TMP/$name-$shot.png"
    fi
  done
  store_shot "$best" "$name"
}

# 1. The first page of the story, once its prompt shows.
fresh_game
launch vornhale
sleep 2.0
save_shot story
quit_with_key Escape

# 2. Play begins on the ridge under the stars.
fresh_game
launch vornhale
page_chapter_one
sleep 1.5
save_shot start
quit_with_key Escape

# 3. A cave with a memory: the figure falls to the cave floor a few steps from memory 4.
read -r cave_x cave_y <<<"$(near_memory 4 -70 40)"
[ -n "$cave_y" ] || fail "cannot read memory 4 from the object file"
fresh_game "$cave_x" "$cave_y"
launch vornhale
page_chapter_one
sleep 1.5
save_glowing_shot cave
quit_with_key Escape

# 4. The dunes in parallax: running down the steps from the ridge, toward the height where
# their three layers are centred.
fresh_game 2500 4250
launch vornhale
page_chapter_one
sleep 1.0
xdotool keydown Right
sleep 0.6
save_shot dunes
xdotool keyup Right
quit_with_key Escape

# 5. The editor with the rock brush chosen: the figure rises a little in free flight, then a
# ledge is painted with the left button held beside it.
fresh_game
launch vornhale-editor
hold_key z 1.0
hold_keys 0.3 a Up
hold_key 3 0.2
move_mouse 450 310
xdotool mousedown 1
for x in 482 514 546 578; do
  sleep 0.1
  move_mouse "$x" 310
done
sleep 0.1
xdotool mouseup 1
# The pointer stays put: its position is read live but the button only once a frame, so moving
# it away at once could paint one more cell.
sleep 0.5
save_shot editor
quit_with_key Escape
