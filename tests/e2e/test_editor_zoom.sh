#!/usr/bin/env bash
# The real editor's zoom: the wheel and '-' and '=' step the view out and back, and zoom 1 is
# the plain frame again, pixel for pixel; at 1/2 a click paints the cell drawn under the pointer;
# at the farthest zoom the whole world is in the window, drawn as a map of it, and a click flies
# the figure there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

start_display
prepare_known_game

wheel() {
  xdotool click "$1"
}

start_program vornhale-editor
wait_window
wait_started
enter_play
move_mouse 613 141
sleep 0.5
screenshot "$E2E_TMP/zoom1.png"

# '-' steps out and '=' back in; a wheel notch toward the designer out, away in.
act_until other "$E2E_TMP/zoom1.png" "'-' did not zoom out" hold_key minus 0.3
cp "$E2E_TMP/now.png" "$E2E_TMP/zoom2.png"
act_until same "$E2E_TMP/zoom1.png" "'=' did not give back the frame of zoom 1" hold_key equal 0.3
act_until same "$E2E_TMP/zoom2.png" "a wheel notch toward the designer did not zoom out" wheel 5
act_until same "$E2E_TMP/zoom1.png" "a wheel notch away did not give back zoom 1" wheel 4
echo "zoom 1 is the plain frame again"

# At 1/2 the view is shifted by floor(200 - 808 / 2) and floor(150 - 4824 / 2) units: the middle
# of window pixel (613, 141) is view point (306.75, 229.25), world point (1021.5, 4982.5), in
# row 311, column 63.
act_until same "$E2E_TMP/zoom2.png" "'-' did not zoom out again" hold_key minus 0.3
before="$(pixel "$E2E_TMP/zoom2.png" 613 141)"
xdotool keydown 3
sleep 0.3
xdotool keyup 3
act_until other "$E2E_TMP/zoom2.png" "the brush did not show" true
cp "$E2E_TMP/now.png" "$E2E_TMP/brushed.png"
act_until other "$E2E_TMP/brushed.png" "a click at 1/2 did not paint" xdotool click 1
save_with_control_s
changes="$(painted "$GAME_DIR/data/world.tga")"
[ "$changes" = "311 63 100 30 43;" ] || fail "a click at 1/2 painted: $changes"
screenshot "$E2E_TMP/painted.png"
after="$(pixel "$E2E_TMP/painted.png" 613 141)"
[ "$before" != "$after" ] || fail "the pixel under the pointer still shows $before"
echo "at 1/2 the click painted the cell under the pointer ($before became $after)"

# Out to the farthest zoom with the wheel: the world's 500 x 500 cells, two by two to a view
# unit, fill window pixels 300 to 799 across and 100 to 599 down, the view held so that all of
# the world shows although the figure is near its left edge.
for _ in 1 2 3 4; do
  wheel 5
  sleep 0.3
done
farthest() {
  screenshot "$E2E_TMP/far.png"
  [ "$(pixel "$E2E_TMP/far.png" 299 300)" = "0,0,0" ] &&
    [ "$(pixel "$E2E_TMP/far.png" 300 300)" != "0,0,0" ] &&
    [ "$(pixel "$E2E_TMP/far.png" 500 99)" = "0,0,0" ] &&
    [ "$(pixel "$E2E_TMP/far.png" 500 100)" != "0,0,0" ]
}
for _ in $(seq 1 20); do
  farthest && break
  wheel 5
  sleep 0.5
done
farthest || fail "the whole world is not in the window"
convert "$E2E_TMP/far.png" -depth 8 rgb:"$E2E_TMP/far.rgb" || fail "cannot read the screenshot"
python3 - "$E2E_TMP/far.rgb" "$GAME_DIR/data/world.tga" <<'PY' || fail "the window does not show the whole world's map"
import sys
screen = open(sys.argv[1], "rb").read()
world = open(sys.argv[2], "rb").read()
# The map's colours by tile code, and the codes by the red of the world picture.
colours = [(12, 12, 32), (52, 70, 40), (66, 84, 54), (60, 52, 96), (130, 180, 50),
           (150, 200, 70), (190, 140, 90)]
codes = {0: 0, 46: 1, 56: 2, 37: 3, 86: 4, 95: 5, 43: 6}
def code(row, column):
    return codes.get(world[18 + 3 * (row * 500 + column) + 2], 0)
def rank(c):
    return 10 + c if c >= 4 else c
matching = 0
for texel_row in range(250):
    for texel_column in range(250):
        shown = max((code(2 * texel_row + r, 2 * texel_column + c) for r in (0, 1) for c in (0, 1)),
                    key=rank)
        # Texel rows count up from the world's bottom, at window row 599.
        y, x = 599 - 2 * texel_row, 300 + 2 * texel_column
        i = 3 * (y * 800 + x)
        matching += tuple(screen[i:i + 3]) == colours[shown]
share = matching / 250 / 250
print(f"{share:.3f} of the map's texels as the world holds them")
# The marks of the figure, the start, the bird and the memories cover the rest.
assert share > 0.95
PY

# A click at window pixel (550, 350), view point (275.25, 124.75), world point (4008, 3992).
move_mouse 550 350
sleep 0.3
xdotool click 1
sleep 0.5
for _ in $(seq 1 10); do
  hold_key Tab 0.3
  grep -q "^player position: " "$PROGRAM_OUT" && break
done
position="$(grep "^player position: " "$PROGRAM_OUT" | tail -n 1)"
[ "$position" = "player position: 4008, 3992" ] || fail "the click flew the figure to: $position"
echo "the click at the farthest zoom flew the figure there"

quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
