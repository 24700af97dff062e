#!/usr/bin/env bash
# After a crash the recovery files are the only copy of the lost run's edits, so the next runs
# leave them alone. A designer paints, the editor is killed with kill -9; the next start names the
# files, a stray S saves, a new stroke goes into recovery files of other names and is taken back,
# and the editor quits: the first files are still as the crash left them, and the start after
# that names them again, and Ctrl+R brings the first edits back. Discarding them takes two
# presses of Ctrl+Shift+R.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# The figure flies at (808, 4808) over the empty rows above the floor of row 300. The pointer at
# window (500, 200) is over row 304, column 53; at (564, 200) over row 304, column 55.
start_display
prepare_known_game
data="$GAME_DIR/data"
found_line="Unsaved edits found in data/world.tga.recovery and data/objects.recovery: Ctrl+R loads them, Ctrl+Shift+R twice discards them"

# Waits (up to 30 s) until the world picture FILE holds exactly the painted CELLS.
wait_holds() {
  local file="$1" cells="$2" tries
  for tries in $(seq 1 300); do
    [ "$(painted "$file" 2>/dev/null)" = "$cells" ] && return 0
    sleep 0.1
  done
  fail "$file holds \"$(painted "$file" 2>/dev/null)\", not \"$cells\""
}

# The crashed run's files must be as the crash left them.
check_untouched() {
  cmp -s "$data/world.tga.recovery" "$E2E_TMP/crashed-world" &&
    cmp -s "$data/objects.recovery" "$E2E_TMP/crashed-objects" ||
    fail "$1 changed the crashed run's recovery files"
}

start_editor() {
  start_program vornhale-editor
  wait_window
  wait_started
}

kill_editor() {
  kill -KILL "$PROGRAM_PID"
  wait "$PROGRAM_PID" 2>/dev/null
  PROGRAM_PID=""
}

echo "a run paints and is killed"
start_editor
enter_play
show_status_line
paint_rock 500 200
wait_holds "$data/world.tga.recovery" "304 53 100 30 43;"
kill_editor
cp "$data/world.tga.recovery" "$E2E_TMP/crashed-world"
cp "$data/objects.recovery" "$E2E_TMP/crashed-objects"

echo "the next run saves without loading them, paints and takes the stroke back"
start_editor
wait_output "$found_line" 5
wait_output "This run keeps its unsaved edits in data/world.tga.recovery-2 and data/objects.recovery-2" 5
enter_play_quietly
wait_status "Unsaved edits found: Ctrl+R loads, Ctrl+Shift+R twice discards"
before=$(saves)
for _ in $(seq 1 20); do
  [ "$(saves)" -gt "$before" ] && break
  hold_key s 0.2
  sleep 0.2
done
wait_saves_finished
[ "$(saves)" -gt "$before" ] || fail "S made no save"
check_untouched "a save"
paint_rock 564 200
wait_holds "$data/world.tga.recovery-2" "304 55 100 30 43;"
check_untouched "a new stroke"
# Ctrl+Z until this run's files go with the stroke; the history holds nothing else to take back.
for _ in $(seq 1 20); do
  [ -e "$data/world.tga.recovery-2" ] || break
  hold_keys 0.3 ctrl z
  sleep 0.5
done
[ ! -e "$data/world.tga.recovery-2" ] || fail "the stroke taken back left this run's files"
check_untouched "taking the stroke back"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
check_untouched "quitting"
[ -z "$(find "$data" -name '*.recovery-*')" ] || fail "files of the second run were left"

echo "the start after that still finds them, and Ctrl+R brings the first edits back"
start_editor
wait_output "$found_line" 5
enter_play_quietly
press_until_said "Unsaved edits loaded from data/world.tga.recovery and data/objects.recovery" ctrl r
wait_status "unsaved edits | Unsaved edits loaded"
save_with_control_s
[ "$(painted "$data/world.tga")" = "304 53 100 30 43;" ] ||
  fail "after Ctrl+R the save holds: $(painted "$data/world.tga")"
[ -z "$(find "$data" -name '*.recovery*')" ] || fail "the save left recovery files"

echo "Ctrl+Shift+R twice discards an earlier run's files"
# That run kept its edits under the other names, as the first files were there when it started.
paint_rock 564 200
wait_holds "$data/world.tga.recovery-2" "304 53 100 30 43;304 55 100 30 43;"
kill_editor
start_editor
wait_output "Unsaved edits found in data/world.tga.recovery-2 and data/objects.recovery-2: Ctrl+R loads them, Ctrl+Shift+R twice discards them" 5
enter_play_quietly
press_until_said "Ctrl+Shift+R again within five seconds discards the unsaved edits in data/world.tga.recovery-2 and data/objects.recovery-2" ctrl shift r
wait_status "Ctrl+Shift+R again discards these unsaved edits"
[ -e "$data/world.tga.recovery-2" ] || fail "one press of Ctrl+Shift+R discarded the files"
press_until_said "Unsaved edits in data/world.tga.recovery-2 and data/objects.recovery-2 discarded" ctrl shift r
wait_status "Unsaved edits discarded"
[ -z "$(find "$data" -name '*.recovery*')" ] || fail "recovery files are left: $(ls "$data")"
quit_with_key Escape
start_editor
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
grep -q "Unsaved edits found" "$PROGRAM_OUT" && fail "a start still finds discarded edits"
echo "PASS"
