# shellcheck shell=bash
# Helpers for tests that drive the level editor as a designer does: into play, painting, the
# status line read back from the screen, saves with Ctrl+S. Source it after lib.sh and
# lib_saves.sh:  source "$(dirname "$0")/lib_editor.sh"
#
# Keys are read by level once a step, and a loaded machine can stall a pass for longer than a
# short press, so every helper holds its keys until their effect shows.
#
#   saves                       how many saves the editor has begun
#   enter_play                  hold 'Z' and 'S' until a save shows that play has begun (the story
#                               pages on 'Z'; in play 'S' saves, writing the known data unchanged)
#   status_lines SHOT           print the status line's text in the screenshot SHOT, top line
#                               first, read with the editor's own font picture; nothing when the
#                               line is hidden
#   wait_status TEXT [SECONDS]  take screenshots (default for 30 s) until a line of the status
#                               line contains TEXT
#   press_h_until shown|hidden  press H until the status line is shown, or hidden
#   show_status_line            press H until the status line shows
#   paint_rock X Y              hold '3' and the left button with the pointer at window X, Y until
#                               the status line (which must be shown) says the cell there is rock
#   save_with_control_s         press Ctrl+S until a save has been made; fails unless it made
#                               exactly one, however long the keys were held
#   world_changes OLD NEW       print "row column blue green red" for each cell whose pixel
#                               differs between two world pictures ("layout" if NEW is not one)
#   write_world FOLDER          write FOLDER/world.tga and FOLDER/objects from the Python lines on
#                               standard input: they make cells solid with block(row, column)
#                               and set positions, the object file's 24 numbers (the start, the
#                               love bird, then the ten memories)
#   painted FILE                world_changes between ORIGINALS/world.tga (prepare_known_game)
#                               and FILE, each followed by ";", all on one line
#   press_until_said TEXT KEY...
#                               hold the keys together for 0.3 s, again and again (up to 20
#                               times), until a line the editor prints from now on begins with
#                               TEXT; fails if none does
#   enter_play_quietly          hold 'Z' until the status line shows, which it does only in play,
#                               without saving; H is pressed only if the line is hidden
#   act_until same|other PICTURE WHAT ACTION...
#                               run ACTION (a command and its words) again and again (up to ten
#                               times, each followed by a second of looking) until the screen
#                               equals the picture PICTURE exactly (same) or differs from it
#                               (other); the last screenshot is left in $E2E_TMP/now.png; fails
#                               with WHAT

saves() {
  grep -o "SAVING MAP" "$PROGRAM_OUT" | wc -l
}

# Waits (up to 20 s) until every save begun has printed its outcome.
wait_saves_finished() {
  local tries
  for tries in $(seq 1 400); do
    [ "$(grep -oE "DONE!|FAILED" "$PROGRAM_OUT" | wc -l)" -ge "$(saves)" ] && return 0
    sleep 0.05
  done
  fail "a save did not finish within 20 s"
}

enter_play() {
  xdotool keydown z keydown s
  local tries
  for tries in $(seq 1 600); do
    [ "$(saves)" -ge 1 ] && break
    program_running || fail "the editor ended before play began"
    sleep 0.05
  done
  xdotool keyup s keyup z
  [ "$(saves)" -ge 1 ] || fail "no save within 30 s of holding Z and S"
  wait_saves_finished
}

status_lines() {
  convert "$1" -depth 8 rgb:"$E2E_TMP/status.rgb" || fail "cannot read the screenshot $1"
  python3 - "$E2E_TMP/status.rgb" "$GAME_DIR/sprites/font.tga" <<'PY'
import sys

screen = open(sys.argv[1], "rb").read()
font = open(sys.argv[2], "rb").read()
frame_width, frame_height, ink_left, space = 8, 12, 1, 4
width, height = font[12] | font[13] << 8, font[14] | font[15] << 8
characters = [chr(c) for c in range(32, 127)]
band_frame = len(characters)

def font_pixel(x, y):  # y up from the bottom row, as the picture stores it
    i = 18 + 4 * (y * width + x)
    return font[i + 2], font[i + 1], font[i], font[i + 3]

# Each letter's ink, column by column from its first ink column, and its advance.
glyphs = []
ink_colour = None
for k, character in enumerate(characters):
    columns = []
    for c in range(ink_left, frame_width):
        rows = set()
        for r in range(frame_height):
            red, green, blue, alpha = font_pixel(k * frame_width + c, r)
            if alpha == 255:
                rows.add(r)
                ink_colour = (red, green, blue)
        columns.append(frozenset(rows))
    while columns and not columns[-1]:
        columns.pop()
    if character != " " and columns:
        glyphs.append((character, columns + [frozenset()]))
glyphs.sort(key=lambda glyph: -len(glyph[1]))
band_colour = font_pixel(band_frame * frame_width, 0)[:3]

def view(x, y):  # one view unit is 2 x 2 screen pixels; the screen's rows run downward
    i = 3 * ((599 - 2 * y) * 800 + 2 * x)
    return tuple(screen[i:i + 3])

lines = []
line = 0
while view(399, line * frame_height) == band_colour and line * frame_height < 300:
    bottom = line * frame_height
    ink = [frozenset(r for r in range(frame_height) if view(x, bottom + r) == ink_colour)
           for x in range(400)]
    text, pen = "", 2
    while pen < 400 and any(ink[pen:]):
        for character, columns in glyphs:
            if tuple(ink[pen:pen + len(columns)]) == tuple(columns):
                text, pen = text + character, pen + len(columns)
                break
        else:
            if not any(ink[pen:pen + space]):
                text, pen = text + " ", pen + space
            else:
                text, pen = text + "?", pen + 1
    lines.append(text.rstrip())
    line += 1
for text in reversed(lines):
    print(text)
PY
}

wait_status() {
  local text="$1" seconds="${2:-30}"
  local deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ]; do
    screenshot "$E2E_TMP/wait-status.png"
    grep -qF -- "$text" <<<"$(status_lines "$E2E_TMP/wait-status.png")" && return 0
    program_running || fail "the editor ended while waiting for \"$text\" on the status line"
    sleep 0.2
  done
  echo "--- status line:" >&2
  status_lines "$E2E_TMP/wait-status.png" >&2
  fail "the status line did not show \"$text\" within $seconds s"
}

# Presses H until the status line is shown (WANT "shown") or hidden ("hidden"). After each press
# it waits a while for the frame to change, so that a press that was seen is not pressed again.
press_h_until() {
  local want="$1" tries polls
  for tries in $(seq 1 10); do
    hold_key h 0.3
    for polls in $(seq 1 15); do
      screenshot "$E2E_TMP/status-toggle.png"
      if [ -n "$(status_lines "$E2E_TMP/status-toggle.png")" ]; then
        [ "$want" = shown ] && return 0
      else
        [ "$want" = hidden ] && return 0
      fi
      sleep 0.2
    done
  done
  fail "H did not leave the status line $want"
}

show_status_line() {
  press_h_until shown
}

paint_rock() {
  move_mouse "$1" "$2"
  xdotool keydown 3
  sleep 0.2
  xdotool mousedown 1
  wait_status ": rock |"
  xdotool mouseup 1 keyup 3
}

save_with_control_s() {
  local before tries
  before=$(saves)
  for tries in $(seq 1 20); do
    hold_keys 0.6 ctrl s
    [ "$(saves)" -gt "$before" ] && break
    sleep 0.2
  done
  wait_saves_finished
  [ "$(saves)" -eq $((before + 1)) ] ||
    fail "holding Ctrl+S made $(($(saves) - before)) saves instead of one"
}

world_changes() {
  python3 - "$1" "$2" <<'PY'
import sys
old, new = (open(path, "rb").read() for path in sys.argv[1:3])
if len(new) != 750018 or old[:18] != new[:18]:
    print("layout", len(new))
else:
    for i in range(250000):
        a, b = old[18 + 3 * i:21 + 3 * i], new[18 + 3 * i:21 + 3 * i]
        if a != b:
            print(i // 500, i % 500, *b)
PY
}

painted() {
  world_changes "$ORIGINALS/world.tga" "$1" | tr '\n' ';'
}

press_until_said() {
  local text="$1" before tries
  shift
  before=$(wc -l <"$PROGRAM_OUT")
  for tries in $(seq 1 20); do
    hold_keys 0.3 "$@"
    sleep 0.2
    tail -n +$((before + 1)) "$PROGRAM_OUT" | grep -qF -- "$text" && return 0
    program_running || fail "the editor ended"
  done
  fail "holding $* did not make the editor say \"$text\""
}

enter_play_quietly() {
  xdotool keydown z
  local tries
  for tries in $(seq 1 150); do
    screenshot "$E2E_TMP/quiet-play.png"
    [ -n "$(status_lines "$E2E_TMP/quiet-play.png")" ] && break
    program_running || fail "the editor ended before play began"
    # The line shows by itself with a notice; otherwise H shows it, in play only.
    [ $((tries % 10)) -eq 0 ] && hold_key h 0.3
    sleep 0.2
  done
  xdotool keyup z
  [ -n "$(status_lines "$E2E_TMP/quiet-play.png")" ] || fail "the status line did not show"
}

act_until() {
  local want="$1" reference="$2" what="$3" tries polls differing
  shift 3
  for tries in $(seq 1 10); do
    "$@"
    for polls in $(seq 1 10); do
      screenshot "$E2E_TMP/now.png"
      differing="$(differing_pixels "$E2E_TMP/now.png" "$reference" 0)"
      [ "$want" = same ] && [ "$differing" = 0 ] && return 0
      [ "$want" = other ] && [ "$differing" != 0 ] && return 0
      sleep 0.1
    done
  done
  fail "$what"
}

write_world() {
  mkdir -p "$1"
  python3 -c '
import struct, sys
folder = sys.argv[1]
pixels = bytearray(3 * 500 * 500)
def block(row, column):
    pixels[3 * (row * 500 + column):3 * (row * 500 + column) + 3] = bytes([26, 122, 86])
positions = []
exec(sys.stdin.read())
header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0x01, 0xF4, 0x01, 24, 0])
with open(folder + "/world.tga", "wb") as f:
    f.write(header + pixels)
with open(folder + "/objects", "wb") as f:
    f.write(struct.pack("<24d", *positions))
' "$1" || fail "cannot write the test world"
}
