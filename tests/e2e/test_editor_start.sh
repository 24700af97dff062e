#!/usr/bin/env bash
# The start in the real editor: after a test run (Tab to walk, then running off), Home flies the
# figure back to the saved start, and S then saves the object file with the start as it was, to
# the byte. A save from elsewhere moves the start, and the console and the status line say
# where it went.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# Where the status line says the figure is: "flying 808, 4816" or "walking 1203.5, 4816".
figure_on_line() {
  screenshot "$E2E_TMP/figure.png"
  status_lines "$E2E_TMP/figure.png" | sed -n 's/.*| \(flying\|walking\) at \(.*\)$/\1 \2/p'
}

# Presses KEY until the status line's figure part matches the pattern.
press_until_figure() {
  local key="$1" pattern="$2" tries
  for tries in $(seq 1 10); do
    hold_key "$key" 0.3
    sleep 0.3
    grep -qE -- "$pattern" <<<"$(figure_on_line)" && return 0
  done
  fail "pressing $key left the figure \"$(figure_on_line)\", not \"$pattern\""
}

start_display
prepare_game
start_program vornhale-editor
wait_window
wait_started
enter_play
show_status_line
wait_status "flying at 808, 4816"
cp "$GAME_DIR/data/objects" "$E2E_TMP/objects.saved"

# A test run: walking, and running right for a second.
press_until_figure Tab "^walking "
hold_key Right 1
ran_to=$(figure_on_line)
[ "$ran_to" != "walking 808, 4816" ] || fail "the figure did not run"
echo "after the test run: $ran_to"

press_until_figure Home "^flying 808, 4816$"
before=$(saves)
xdotool keydown s
for tries in $(seq 1 100); do
  [ "$(saves)" -gt "$before" ] && break
  sleep 0.05
done
xdotool keyup s
wait_saves_finished
[ "$(saves)" -gt "$before" ] || fail "S made no save"
cmp -s "$GAME_DIR/data/objects" "$E2E_TMP/objects.saved" ||
  fail "Home and S moved the start: $(od -A d -t f8 -N 16 "$GAME_DIR/data/objects" | head -n 1)"
grep -q "The start moved" "$PROGRAM_OUT" && fail "a save said the start moved"

# Flown off and saved there, the start moves, and both the console and the line say so.
hold_key Right 0.3
flown_to=$(figure_on_line)
[ "$flown_to" != "flying 808, 4816" ] || fail "the figure did not fly"
save_with_control_s
moved_to=${flown_to#flying }
wait_output "The start moved from 808, 4816 to $moved_to"
wait_status "Saved; the start moved to $moved_to"

quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
