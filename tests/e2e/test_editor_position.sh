#!/bin/bash
# The editor prints the figure's position on each TAB press: first the start position from the
# object file, in the stream's plain number format, then wherever the figure has got to; each
# press switches between walking and flying, and flying with UP raises the figure.
source "$(dirname "$0")/lib.sh"
require_tools
start_display
prepare_game

# Put the start at a place with fractions, keeping the rest of the shipped placements.
python3 - "$GAME_DIR/data/objects" <<'PY' || fail "cannot write the object file"
import struct, sys
path = sys.argv[1]
rest = open(path, "rb").read()[16:192]
open(path, "wb").write(struct.pack("<2d", 812.5, 4800.25) + rest)
PY

start_program vornhale-editor
wait_window
wait_started
# Page through chapter one: the editor turns a page every five steps with 'Z' held.
hold_key z 1.0

position_lines() { grep -c '^player position: ' "$PROGRAM_OUT"; }
press_tab_for_line() {
  local want="$1" deadline=$((SECONDS + 20))
  while [ "$(position_lines)" -lt "$want" ] && [ "$SECONDS" -lt "$deadline" ]; do
    hold_key Tab 0.3
    sleep 0.2
  done
  [ "$(position_lines)" -eq "$want" ] || fail "expected $want position lines, got $(position_lines)"
}

press_tab_for_line 1
first="$(grep '^player position: ' "$PROGRAM_OUT" | sed -n 1p)"
[ "$first" = "player position: 812.5, 4800.25" ] || fail "first TAB printed: $first"

# Walking now; the next press flies again, and UP carries the figure up through anything. Up
# stays held until the position is printed, so that a program slowed by a busy machine cannot
# poll its press and release together.
press_tab_for_line 2
xdotool keydown Up
sleep 0.5
press_tab_for_line 3
xdotool keyup Up

number='-?[0-9.]+(e[-+][0-9]+)?'
y_of() { grep '^player position: ' "$PROGRAM_OUT" | sed -n "$1p" | sed -E 's/.*, //'; }
for line in 2 3; do
  grep '^player position: ' "$PROGRAM_OUT" | sed -n "${line}p" |
    grep -Eq "^player position: $number, $number\$" || fail "line $line is not a position"
done
python3 -c "import sys; sys.exit(0 if float('$(y_of 3)') > float('$(y_of 2)') + 100 else 1)" ||
  fail "flying up did not raise the figure: $(y_of 2) then $(y_of 3)"

quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
