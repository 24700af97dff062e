#!/usr/bin/env bash
# Takes the desktop programs' own frames and saves, for the browser tests to compare the pages
# with: the real programs in a virtual display, driven by keys and the mouse.
#
#   tests/web/desktop_reference.sh OUT
#
# Environment as for the end-to-end tests: VORNHALE_BIN (the desktop build folder) and
# VORNHALE_GAME (the built game folder). Writes into OUT:
#   story.png        the story's first page with its prompt, as the game shows it at 800 x 600
#   play-N.png       the first play screen, once for each frame of the figure's resting
#                    animation seen in 1.5 s of play
#   slope-N.png, slope-objects
#                    the same from a start on the slope to the east (the object file with that
#                    start), where the figure comes to rest with two background bands sunk by
#                    parts of a unit
#   world.tga, objects, editor.out
#                    what the editor saves after painting the cell under window point 500, 200
#                    with the rock brush (key 3), and what it printed
source "$(dirname "$0")/../e2e/lib.sh"
require_tools
out="${1:?usage: desktop_reference.sh OUT}"
mkdir -p "$out"

start_display

# True when the screen shows one of chapter one's pictures, with or without its prompt.
story_showing() {
  local shot="$E2E_TMP/showing.png" page
  screenshot "$shot"
  mask_rect "$shot" 544 510 799 569
  for page in 0 1 2; do
    [ "$(differing_pixels "$shot" "$E2E_TMP/page$page.png" 0)" = "0" ] && return 0
  done
  return 1
}

# 'Z' held turns each page once its prompt shows. The figure starts in the air, so holding 'Z'
# into play makes it jump only when pressed anew. The story is waited for first: the window's
# frames before it shows its first page are no story page either, and would pass for play.
page_into_play() {
  local deadline=$((SECONDS + 30))
  until story_showing; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the story did not show within 30 s"
    sleep 0.05
  done
  deadline=$((SECONDS + 30))
  xdotool keydown z
  while story_showing; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the game was still in the story after 30 s of 'Z'"
    sleep 0.05
  done
  xdotool keyup z
}

# Shots of the resting figure, a file for each new picture: PREFIX-N.png.
resting_shots() {
  local prefix="$1" shot sum
  sleep 0.5
  for shot in $(seq 1 20); do
    screenshot "$E2E_TMP/play.png"
    sum=$(md5sum <"$E2E_TMP/play.png" | cut -c1-32)
    [ -e "$E2E_TMP/seen-$prefix-$sum" ] || cp "$E2E_TMP/play.png" "$out/$prefix-$shot.png"
    touch "$E2E_TMP/seen-$prefix-$sum"
    sleep 0.07
  done
}

for page in 0 1 2; do
  view_of_picture "$VORNHALE_GAME/sprites/spoilers/spoilers$page.tga" "$E2E_TMP/page$page.png" ||
    fail "cannot read story page $page"
  mask_rect "$E2E_TMP/page$page.png" 544 510 799 569
done

prepare_game
start_program vornhale
wait_window
wait_started

# The first page with its prompt: the picture everywhere but in the prompt's corner, and the
# prompt there.
bare="$E2E_TMP/bare.png"
view_of_picture "$VORNHALE_GAME/sprites/spoilers/spoilers0.tga" "$bare"
deadline=$((SECONDS + 30))
while :; do
  screenshot "$out/story.png"
  cp "$out/story.png" "$E2E_TMP/masked.png"
  mask_rect "$E2E_TMP/masked.png" 544 510 799 569
  [ "$(differing_pixels "$E2E_TMP/masked.png" "$E2E_TMP/page0.png" 0)" = "0" ] &&
    [ "$(differing_pixels "$out/story.png" "$bare" 0)" != "0" ] && break
  [ "$SECONDS" -lt "$deadline" ] || fail "the story's first page with its prompt did not show"
  sleep 0.1
done

page_into_play
resting_shots play
quit_with_key Escape

rm -rf "$GAME_DIR"
prepare_game
python3 - "$GAME_DIR/data/objects" <<'PY' || fail "cannot write the object file"
import struct, sys
path = sys.argv[1]
rest = open(path, "rb").read()[16:192]
open(path, "wb").write(struct.pack("<2d", 2300.0, 4400.0) + rest)
PY
cp "$GAME_DIR/data/objects" "$out/slope-objects"
start_program vornhale
wait_window
wait_started
page_into_play
# The figure falls a little way onto the slope first.
sleep 1
resting_shots slope
quit_with_key Escape

# The editor: page past chapter one, choose the rock brush, paint under the mouse, save. Keys
# are held until their effect shows, since a busy machine can miss a short press.
rm -rf "$GAME_DIR"
prepare_game
start_program vornhale-editor
wait_window
wait_started
move_mouse 500 200
saves() { grep -o "SAVING MAP" "$PROGRAM_OUT" | wc -l; }
wait_saves() {
  local tries
  for tries in $(seq 1 300); do
    [ "$(saves)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "the editor began fewer than $1 saves within 30 s"
}
# The first save says play has begun: in the story 'S' does nothing.
xdotool keydown z keydown s
wait_saves 1
xdotool keyup s keyup z
xdotool keydown 3
sleep 0.3
before=$(saves)
xdotool mousedown 1 keydown s
wait_saves $((before + 2))
xdotool keyup s mouseup 1 keyup 3
quit_with_key Escape
cp "$GAME_DIR/data/world.tga" "$GAME_DIR/data/objects" "$out/"
cp "$PROGRAM_OUT" "$out/editor.out"
echo "desktop reference frames and saves in $out"
