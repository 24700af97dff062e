#!/usr/bin/env bash
# Control chords act only on a letter pressed while Control is down. A designer resting a finger
# on Z who saves with Ctrl+S gets the stroke saved, not undone; one who taps Ctrl+S in the middle
# of a stroke of the 3 x 3 brush (A held) goes on painting 3 x 3 blocks, with Control down and
# after. A marker loaded into the editor counts the frames it begins, so that each key is known
# to have been seen before the next goes down.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"
marker="$VORNHALE_BIN/tests/libvornhale_frame_marker.so"
[ -f "$marker" ] || fail "$marker is not built"
# The sanitizer's runtime, when there is one, must stay first.
read -r -a preload <<<"${VORNHALE_PRELOAD:-}"
VORNHALE_PRELOAD="${preload[*]:0:1} $marker ${preload[*]:1}"

# The figure flies at (808, 4808) over the empty rows above the floor of row 300; the pointer at
# window (500 + 32k, 200) is over row 304, column 53 + 2k.
start_display
prepare_known_game

frames() {
  grep -c "^frame begun$" "$PROGRAM_ERR"
}

# Waits until the editor has begun three more frames: a frame begins after the pass that took in
# the window's events, so the keys held now have been read in a step.
wait_seen() {
  local before tries
  before=$(frames)
  for tries in $(seq 1 600); do
    [ "$(frames)" -ge $((before + 3)) ] && return 0
    program_running || fail "the editor ended"
    sleep 0.05
  done
  fail "the editor drew no frames for 30 s"
}

# Presses S while Control (and whatever else) is held, until one more save has finished.
save_with_s_under_control() {
  local before tries
  before=$(saves)
  xdotool keydown s
  for tries in $(seq 1 400); do
    [ "$(saves)" -gt "$before" ] && break
    sleep 0.05
  done
  wait_saves_finished
  xdotool keyup s
  wait_seen
  [ "$(saves)" -eq $((before + 1)) ] || fail "Ctrl+S made $(($(saves) - before)) saves, not one"
}

start_program vornhale-editor
wait_window
wait_started
enter_play
show_status_line

echo "Z held, then Ctrl+S: the stroke is saved, not undone"
paint_rock 500 200
xdotool keydown z
wait_seen
xdotool keydown ctrl
wait_seen
save_with_s_under_control
xdotool keyup ctrl keyup z
wait_seen
[ "$(painted "$GAME_DIR/data/world.tga")" = "304 53 100 30 43;" ] || fail "the save holds: $(painted "$GAME_DIR/data/world.tga")"

echo "Ctrl+S tapped during a stroke of the 3 x 3 brush (A held)"
move_mouse 600 200
xdotool keydown 3
wait_seen
xdotool keyup 3 keydown a
wait_seen
xdotool mousedown 1
wait_status "row 304 column 56: rock"
xdotool keydown ctrl
wait_seen
save_with_s_under_control
move_mouse 664 200
wait_status "row 304 column 58: rock"
wait_seen
xdotool keyup ctrl
wait_seen
move_mouse 728 200
wait_status "row 304 column 60: rock"
wait_seen
xdotool mouseup 1 keyup a
save_with_control_s
# The blocks around columns 58 (Control down) and 60 (Control let go): rows 303 to 305 of
# columns 57 to 61, every one of them rock.
missing=""
for row in 303 304 305; do
  for column in 57 58 59 60 61; do
    grep -q "\(^\|;\)$row $column 100 30 43;" <<<"$(painted "$GAME_DIR/data/world.tga")" || missing="$missing $row,$column"
  done
done
[ -z "$missing" ] || fail "the brush painted no 3 x 3 block at (row,column):$missing"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
