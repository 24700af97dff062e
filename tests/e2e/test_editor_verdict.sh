#!/usr/bin/env bash
# The real editor's verdict is whether one run from the start collects all ten memories, as the
# level checker says it. In a world where each memory can be reached on its own but no run
# collects them all (a ledge with a one-way drop into a pit at either end, memory 9 in one pit
# and 10 in the other), the status line and the console say that it cannot be finished and name
# the memory the best run misses; in the shipped world, that it can be finished. The console says
# each verdict once.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# A ledge of blocks over columns 20 to 55 of row 10 with the figure on it at (608, 196), a floor
# along row 1 below it, parted under the ledge's middle by a wall in column 37 up to the ledge:
# two pits that the figure can fall into and not climb out of. Memories 1 to 8 lie on the
# ledge, 9 in the left pit, 10 in the right one, and the love bird on the ledge.
write_pits_world() {
  write_world "$1" <<'PY'
for column in range(20, 56):
    block(10, column)
for column in range(2, 91):
    block(1, column)
for row in range(2, 10):
    block(row, 37)
memories = [(24 * 16 + 40.0 * k, 11 * 16 + 8.0) for k in range(8)] + [(160.0, 40.0), (1120.0, 40.0)]
positions = [608.0, 196.0, 480.0, 176.0] + [v for point in memories for v in point]
PY
}

# Starts the editor in the game folder, pages into play and shows the status line.
open_editor() {
  start_program vornhale-editor
  wait_window
  wait_started
  enter_play
  show_status_line
}

start_display
prepare_game
shipped="$E2E_TMP/shipped"
cp -r "$GAME_DIR/data" "$shipped"
rm -rf "$GAME_DIR/data"
write_pits_world "$GAME_DIR/data"

open_editor
wait_status "cannot be finished: the best run found collects 9 of 10 memories"
wait_status "it misses memory 10"
screenshot "$E2E_TMP/pits.png"
status_lines "$E2E_TMP/pits.png" | grep -q "cannot be reached" &&
  fail "a memory of the pits is said to be unreachable"
wait_output "cannot be finished: the best run found collects 9 of 10 memories; it misses memory 10"
[ "$(grep -c "cannot be finished" "$PROGRAM_OUT")" -eq 1 ] || fail "the verdict was said more than once"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"

# The level checker says the same of the saved world.
"$VORNHALE_BIN/check_level" "$GAME_DIR" >"$E2E_TMP/check.txt" && fail "check_level finds the pits finishable"
grep -qx "cannot be finished: the best run found collects 9 of 10 memories; it misses memory 10" \
  "$E2E_TMP/check.txt" || fail "check_level says otherwise: $(tail -n 2 "$E2E_TMP/check.txt")"

rm -rf "$GAME_DIR/data"
cp -r "$shipped" "$GAME_DIR/data"
open_editor
wait_status "can be finished: one run collects all 10 memories"
wait_output "can be finished: one run collects all 10 memories"
grep -qx "can be finished: one run collects all 10 memories" "$PROGRAM_OUT" ||
  fail "the console's verdict says more than that"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
