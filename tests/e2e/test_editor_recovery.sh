#!/usr/bin/env bash
# Nothing painted in the real editor is lost: after Escape, SIGTERM, SIGHUP (the terminal closed),
# SIGQUIT or a kill -9 the next start says that unsaved edits were found, on the console and on
# the screen, and Ctrl+R brings them back, as a save then shows.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# The figure flies at (808, 4808) over the empty rows above the floor of row 300. The pointer at
# window (500, 200) is over row 304, column 53; at (564, 200) over row 304, column 55.
originals="$E2E_TMP/originals"
write_known_data "$originals"

fresh_game() {
  rm -rf "$GAME_DIR"
  prepare_game
  rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
  cp -r "$originals" "$GAME_DIR/data"
}

# Starts the editor and brings it into play with its status line shown.
start_painting() {
  start_program vornhale-editor
  wait_window
  wait_started
  enter_play
  show_status_line
}

# The cells a world picture has painted beyond the known world.
painted() {
  world_changes "$originals/world.tga" "$1" | tr '\n' ';'
}

# Starts the editor on what an earlier run left, checks that it says so, loads the edits with
# Ctrl+R and saves them; prints nothing, or fails.
recover_and_save() {
  start_program vornhale-editor
  wait_window
  wait_started
  wait_output "Unsaved edits found in data/world.tga.recovery and data/objects.recovery: Ctrl+R loads them" 5
  # The status line shows by itself, with the notice, once the story's first chapter is paged.
  xdotool keydown z
  wait_status "Unsaved edits found: Ctrl+R loads"
  xdotool keyup z
  local tries
  for tries in $(seq 1 20); do
    grep -q "^Unsaved edits loaded from " "$PROGRAM_OUT" && break
    hold_keys 0.3 ctrl r
    sleep 0.2
  done
  grep -q "^Unsaved edits loaded from " "$PROGRAM_OUT" || fail "Ctrl+R loaded nothing"
  wait_status "unsaved edits | Unsaved edits loaded"
  save_with_control_s
  [ -z "$(find "$GAME_DIR/data" -name '*.recovery*')" ] || fail "the save left recovery files"
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
}

start_display

echo "Escape keeps what was painted since the last save"
fresh_game
start_painting
paint_rock 500 200
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
cmp -s "$originals/world.tga" "$GAME_DIR/data/world.tga" || fail "Escape changed the world itself"
[ "$(painted "$GAME_DIR/data/world.tga.recovery")" = "304 53 100 30 43;" ] ||
  fail "the recovery file holds: $(painted "$GAME_DIR/data/world.tga.recovery")"
[ "$(stat -c %s "$GAME_DIR/data/objects.recovery")" -eq 192 ] || fail "no object recovery file"
cp "$GAME_DIR/data/world.tga.recovery" "$E2E_TMP/after-escape.recovery"
# A start that does not load them leaves them as they were.
start_program vornhale-editor
wait_window
wait_started
wait_output "Unsaved edits found in data/world.tga.recovery" 5
quit_with_key Escape
cmp -s "$E2E_TMP/after-escape.recovery" "$GAME_DIR/data/world.tga.recovery" ||
  fail "a start without Ctrl+R changed the recovery file"
recover_and_save
[ "$(painted "$GAME_DIR/data/world.tga")" = "304 53 100 30 43;" ] ||
  fail "after Ctrl+R the save holds: $(painted "$GAME_DIR/data/world.tga")"

# SIGHUP comes when the terminal the editor runs in is closed, SIGQUIT from Ctrl+\ in it. Each is
# sent at once after the stroke, well within the two seconds before the recovery files are due.
# SIGQUIT would leave a core dump behind.
ulimit -c 0
for signal in TERM:143 HUP:129 QUIT:131; do
  echo "SIG${signal%:*} ends the editor as Escape does, keeping the edits"
  fresh_game
  start_painting
  paint_rock 500 200
  kill "-${signal%:*}" "$PROGRAM_PID"
  wait_exit 10
  [ "$EXIT_STATUS" -eq "${signal#*:}" ] ||
    fail "the editor ended with status $EXIT_STATUS on SIG${signal%:*}, not ${signal#*:}"
  [ "$(painted "$GAME_DIR/data/world.tga.recovery")" = "304 53 100 30 43;" ] ||
    fail "after SIG${signal%:*} the recovery file holds:" \
      "$(painted "$GAME_DIR/data/world.tga.recovery")"
done

echo "kill -9 loses at most the last two seconds"
fresh_game
start_painting
paint_rock 500 200
painted_at=$SECONDS
for _ in $(seq 1 300); do
  [ "$(painted "$GAME_DIR/data/world.tga.recovery" 2>/dev/null)" = "304 53 100 30 43;" ] && break
  sleep 0.1
done
[ "$(painted "$GAME_DIR/data/world.tga.recovery")" = "304 53 100 30 43;" ] ||
  fail "the painted cell did not reach the recovery file within 30 s"
echo "the recovery file held the cell $((SECONDS - painted_at)) s after it was painted"
# A second cell, painted just before the kill, may be lost; the first may not.
paint_rock 564 200
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null
PROGRAM_PID=""
recover_and_save
case "$(painted "$GAME_DIR/data/world.tga")" in
  "304 53 100 30 43;" | "304 53 100 30 43;304 55 100 30 43;") ;;
  *) fail "after the kill the save holds: $(painted "$GAME_DIR/data/world.tga")" ;;
esac
echo "PASS"
