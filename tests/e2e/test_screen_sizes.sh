#!/bin/bash
# On a screen larger than 800 x 600 the game shows its 400 x 300 view at the largest whole scale
# that fits, centred, black around it: scale 3 on 1920 x 1080, 2 on 1024 x 768. The first story
# page is its picture at that scale, and in play every picture pixel is a square block of that
# many screen pixels. F11 switches to an 800 x 600 window, where the view is at scale 2, and back;
# the editor keeps its window and ignores F11. A driver without framebuffer objects (told so
# through Mesa's own overrides) shows the same picture.
source "$(dirname "$0")/lib.sh"
require_tools
prepare_game

# Blackens the story prompt's corner of a picture that shows the view at SCALE with its top left
# corner at LEFT, TOP: the prompt appears after a while.
mask_prompt() {
  local file="$1" scale="$2" left="$3" top="$4"
  mask_rect "$file" $((left + 272 * scale)) $((top + 255 * scale)) $((left + 400 * scale - 1)) \
    $((top + 285 * scale - 1))
}

# Writes to OUT a picture of WIDTHxHEIGHT that is black but for story page PAGE at SCALE, with
# its top left corner at LEFT, TOP.
page_on_screen() {
  local page="$1" size="$2" scale="$3" left="$4" top="$5" out="$6"
  view_of_picture "$GAME_DIR/sprites/spoilers/spoilers$page.tga" "$E2E_TMP/view.png" "$scale" ||
    fail "cannot read story page $page"
  convert -size "$size" xc:black "$E2E_TMP/view.png" -geometry "+$left+$top" -composite "$out"
  mask_prompt "$out" "$scale" "$left" "$top"
}

# True when WINDOW_ID (or root) shows story page PAGE as page_on_screen draws it.
shows_page() {
  local window_id="$1" page="$2" size="$3" scale="$4" left="$5" top="$6"
  page_on_screen "$page" "$size" "$scale" "$left" "$top" "$E2E_TMP/expected.png"
  import -window "$window_id" "$E2E_TMP/shown.png" || fail "could not take a screenshot"
  mask_prompt "$E2E_TMP/shown.png" "$scale" "$left" "$top"
  [ "$(differing_pixels "$E2E_TMP/shown.png" "$E2E_TMP/expected.png")" = "0" ]
}

# Waits until the first story page shows, failing after 40 s.
wait_first_page() {
  local deadline=$((SECONDS + 40))
  while ! shows_page "$@"; do
    program_running || fail "the program ended before showing the story"
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "the first page at scale $3 does not show on $2 ($1): $(differing_pixels \
        "$E2E_TMP/shown.png" "$E2E_TMP/expected.png") pixels differ"
    sleep 0.1
  done
}

# Waits until the window is WIDTH x HEIGHT pixels, failing after 10 s.
wait_window_size() {
  local width="$1" height="$2" tries info=""
  for tries in $(seq 1 100); do
    info="$(xwininfo -id "$WINDOW")"
    grep -q "Width: $width\$" <<<"$info" && grep -q "Height: $height\$" <<<"$info" && return 0
    sleep 0.1
  done
  fail "the window is not $width x $height: $(grep -E 'Width|Height' <<<"$info" | tr -s ' \n' ' ')"
}

# Pages chapter one into play on a screen of SIZE and checks a frame of play there: the view at
# SCALE from LEFT, TOP is made of square blocks of SCALE x SCALE pixels, and all around it is
# black.
check_play_blocks() {
  local size="$1" scale="$2" left="$3" top="$4" press playing=""
  # The pages turn only once their prompt shows; a press too many makes the figure jump.
  for press in 1 2 3 4 5 6 7 8; do
    sleep 1.8
    hold_key z 0.15
    [ "$press" -ge 3 ] || continue
    if ! shows_page root 0 "$@" && ! shows_page root 1 "$@" && ! shows_page root 2 "$@"; then
      playing=yes
      break
    fi
  done
  [ -n "$playing" ] || fail "on $size the game is still in the story after paging chapter one"
  xdotool keydown Right
  sleep 0.6
  screenshot "$E2E_TMP/play.png"
  xdotool keyup Right
  local width=$((400 * scale)) height=$((300 * scale)) differences
  convert "$E2E_TMP/play.png" -crop "${width}x$height+$left+$top" +repage "$E2E_TMP/view.png"
  convert "$E2E_TMP/view.png" -sample 400x300\! -sample "${width}x$height"\! "$E2E_TMP/blocks.png"
  differences="$(differing_pixels "$E2E_TMP/view.png" "$E2E_TMP/blocks.png" 0)"
  [ "$differences" = "0" ] ||
    fail "on $size, $differences pixels of the view are not in square blocks of $scale"
  convert -size "$size" xc:black "$E2E_TMP/view.png" -geometry "+$left+$top" -composite \
    "$E2E_TMP/framed.png"
  differences="$(differing_pixels "$E2E_TMP/play.png" "$E2E_TMP/framed.png" 0)"
  [ "$differences" = "0" ] || fail "on $size, $differences pixels around the view are not black"
}

# Screen, scale, and the view's top left corner.
for screen in "1920x1080 3 360 90" "1024x768 2 112 84"; do
  read -r size scale left top <<<"$screen"
  start_display "$size"
  start_program vornhale
  wait_window
  wait_first_page root 0 "$size" "$scale" "$left" "$top"
  wait_window_size "${size%x*}" "${size#*x}"

  if [ "$size" = 1920x1080 ]; then
    hold_key F11
    wait_window_size 800 600
    wait_first_page "$WINDOW" 0 800x600 2 0 0
    hold_key F11
    wait_window_size 1920 1080
    wait_first_page root 0 "$size" "$scale" "$left" "$top"
  fi

  check_play_blocks "$size" "$scale" "$left" "$top"
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "the game ended with status $EXIT_STATUS on $size"
  stop_display
done

# The editor's window stays 800 x 600 and a window on any screen; F11 does nothing in it.
start_display 1024x768
start_program vornhale-editor
wait_window
wait_first_page "$WINDOW" 0 800x600 2 0 0
hold_key F11
sleep 0.5
wait_window_size 800 600
xwininfo -id "$WINDOW" | grep -q "Override Redirect State: no" ||
  fail "the editor's window went full screen on F11"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
stop_display

# Without framebuffer objects the view is drawn straight into the window at the same place.
start_display 1920x1080
MESA_GL_VERSION_OVERRIDE=2.1 MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object \
  start_program vornhale
wait_window
wait_first_page root 0 1920x1080 3 360 90
sed -n 3p "$PROGRAM_OUT" | grep -q '^2\.1 ' ||
  fail "the driver still offers OpenGL $(sed -n 3p "$PROGRAM_OUT")"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the game without framebuffer objects ended with $EXIT_STATUS"
stop_display
echo "PASS"
