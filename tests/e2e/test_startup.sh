#!/bin/bash
# Both programs open their display, print the three OpenGL lines, show the first story picture
# and end with status 0 when Escape is pressed. Each runs once with the game's own first story
# picture and once with a test picture whose every part differs, so that a picture drawn upside
# down, mirrored, shifted or at another scale cannot pass.
source "$(dirname "$0")/lib.sh"
require_tools
start_display
prepare_game

first_page="$GAME_DIR/sprites/spoilers/spoilers0.tga"
cp "$first_page" "$E2E_TMP/game_page.tga"
convert -size 512x512 gradient:yellow-navy \( -size 512x512 gradient:black-red -rotate 90 \) \
  -compose plus -composite -fill white -draw "rectangle 3,500 9,508" -fill lime \
  -draw "rectangle 390,215 396,222" -type TrueColor "$E2E_TMP/test_page.tga" ||
  fail "cannot make the test picture"

# Start NAME, check it shows the first story page, press Escape, check the exit and the output.
shows_first_page() {
  local program="$1"
  local expected="$E2E_TMP/expected.png" shot="$E2E_TMP/shot.png" differences=""
  view_of_picture "$first_page" "$expected" || fail "cannot read $first_page"
  # The continue prompt appears over the picture after a while; leave it out of the comparison.
  mask_rect "$expected" 544 510 799 569

  start_program "$program"
  wait_window
  # The first frame comes after the setup; a loaded machine may take a while to get there.
  local deadline=$((SECONDS + 40))
  while [ "$SECONDS" -lt "$deadline" ]; do
    program_running || fail "$program ended before showing the story"
    screenshot "$shot"
    mask_rect "$shot" 544 510 799 569
    differences="$(differing_pixels "$shot" "$expected")"
    [ "$differences" = "0" ] && break
    sleep 0.1
  done
  [ "$differences" = "0" ] ||
    fail "$program does not show the first story page ($differences pixels differ)"

  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "$program ended with status $EXIT_STATUS after Escape"

  [ "$(wc -l <"$PROGRAM_OUT")" -eq 3 ] || fail "$program printed other than three lines"
  local line
  while IFS= read -r line; do
    [ -n "$line" ] || fail "$program printed an empty driver line"
  done <"$PROGRAM_OUT"
  sed -n 3p "$PROGRAM_OUT" | grep -Eq '^[0-9]+\.[0-9]+' ||
    fail "$program's third line is not an OpenGL version: $(sed -n 3p "$PROGRAM_OUT")"
}

for page in game_page test_page; do
  cp "$E2E_TMP/$page.tga" "$first_page"
  for program in vornhale vornhale-editor; do
    shows_first_page "$program"
  done
done
echo "PASS"
