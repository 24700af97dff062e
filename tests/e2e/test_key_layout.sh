#!/usr/bin/env bash
# The letter and digit keys go by what is printed on them, in the layout the display has when the
# game starts and in one switched to while it runs. xdotool names a key by what it prints in the
# current layout, so "z" is the key labelled Z, wherever that layout puts it.
source "$(dirname "$0")/lib.sh"
require_tools
command -v setxkbmap >/dev/null 2>&1 || skip "setxkbmap is not installed"

# Loads a keyboard layout into the display and checks that it took.
use_layout() {
  setxkbmap "$1" 2>>"$E2E_TMP/setxkbmap.log" || skip "the keyboard layout $1 cannot be loaded"
  setxkbmap -query | grep -Eq "^layout: +$1\$" || fail "the display did not take the layout $1"
}

# True when the continue prompt shows over story page N.
prompt_over_page() {
  local picture="$E2E_TMP/whole-page$1.png" shot="$E2E_TMP/prompt-shot.png"
  shows_page "$1" || return 1
  [ -f "$picture" ] || view_of_picture "$GAME_DIR/sprites/spoilers/spoilers$1.tga" "$picture"
  screenshot "$shot"
  [ "$(differing_pixels "$shot" "$picture")" != "0" ]
}

wait_prompt() {
  local tries
  for tries in $(seq 1 100); do
    prompt_over_page "$1" && return 0
    program_running || fail "the game ended on page $1"
    sleep 0.1
  done
  fail "the prompt does not show over story page $1"
}

# With the prompt shown over page N, the key at the US place of Z, which prints OTHER in this
# layout, is held long enough to turn a page and turns none; then the key that prints z does.
pages_on_z_only() {
  local page="$1" other="$2" layout="$3"
  wait_prompt "$page"
  hold_key "$other" 0.5
  prompt_over_page "$page" ||
    fail "on a $layout keyboard the key that prints $other (US Z) turned page $page"
  page_on "$page"
  wait_page $((page + 1))
}

# True when the editor's top-left corner, screen pixels (16, 32) to (79, 95), shows the preview
# and marker of a brush; brush 0 has none.
brush_shown() {
  screenshot "$E2E_TMP/editor.png"
  convert "$E2E_TMP/editor.png" -crop 64x64+16+32 +repage "$E2E_TMP/corner.png"
  [ "$(differing_pixels "$E2E_TMP/corner.png" "$E2E_TMP/no-brush.png")" != "0" ]
}

# Holds KEY briefly, again and again, until the brush preview shows (WANTED yes) or is gone (no).
choose_brush() {
  local key="$1" wanted="$2" shown tries
  for tries in $(seq 1 40); do
    hold_key "$key" 0.12
    if brush_shown; then shown=yes; else shown=no; fi
    [ "$shown" = "$wanted" ] && return 0
  done
  fail "on a French keyboard the key labelled $key did not choose its brush"
}

start_display
prepare_game

# German: Z is where a US keyboard has Y, and that key prints y.
use_layout de
start_program vornhale
wait_window
wait_started
wait_page 0
pages_on_z_only 0 y German

# French, switched to while the game runs: Z is where a US keyboard has W, and that key prints w.
use_layout fr
pages_on_z_only 1 w French
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the game ended with status $EXIT_STATUS after Escape"

# The French digit row prints symbols without Shift; its keys, labelled with the digits, choose
# the editor's brush.
start_program vornhale-editor
wait_window
wait_started
wait_page 0
# The editor's pages wait 5 steps each: one long press closes chapter one.
hold_key z 1
for page in 0 1 2; do
  shows_page "$page" && fail "the editor is still on story page $page after 'Z'"
done
screenshot "$E2E_TMP/editor.png"
convert "$E2E_TMP/editor.png" -crop 64x64+16+32 +repage "$E2E_TMP/no-brush.png"
choose_brush 3 yes
choose_brush 0 no
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS after Escape"
echo "PASS"
