#!/usr/bin/env bash
# Ctrl+R loads only a whole recovery pair in the game's own layout. A world recovery file cut to
# 1,000 bytes is refused with one line on the console and on the status line; the world stays as
# it was, the files stay as they are, also after the two seconds in which edits would be written,
# and a save keeps the world that was loaded. And a save cut between the renames of its two files
# (here: the world replaced, the object file not) is mended by Ctrl+R and a save, since every
# save writes the recovery files first.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

# The figure flies at (808, 4808) over the empty rows above the floor of row 300. The pointer at
# window (500, 200) is over row 304, column 53.
start_display
prepare_known_game
data="$GAME_DIR/data"

echo "a world recovery file of 1,000 bytes is refused"
head -c 1000 "$ORIGINALS/world.tga" >"$data/world.tga.recovery"
cp "$ORIGINALS/objects" "$data/objects.recovery"
cp "$data/world.tga.recovery" "$E2E_TMP/cut-world"
start_program vornhale-editor
wait_window
wait_started
wait_output "Unsaved edits found in data/world.tga.recovery and data/objects.recovery" 5
enter_play_quietly
refusal="data/world.tga.recovery has 1000 of 750018 bytes"
press_until_said "Unsaved edits not loaded: $refusal; the files are left as they are" ctrl r
wait_status "Not loaded: world.tga.recovery is cut short"
grep -q "Unsaved edits loaded" "$PROGRAM_OUT" && fail "the cut file was loaded"
wait_status "no unsaved edits"
# Longer than the two seconds after which edits are kept.
sleep 3
cmp -s "$data/world.tga.recovery" "$E2E_TMP/cut-world" || fail "the refused file was changed"
cmp -s "$data/objects.recovery" "$ORIGINALS/objects" || fail "the refused pair was changed"
save_with_control_s
cmp -s "$data/world.tga" "$ORIGINALS/world.tga" || fail "the save did not keep the loaded world"
cmp -s "$data/world.tga.recovery" "$E2E_TMP/cut-world" || fail "the save changed the refused file"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
cmp -s "$data/world.tga.recovery" "$E2E_TMP/cut-world" || fail "quitting changed the refused file"

echo "a save cut between its two renames is mended with Ctrl+R"
rm -rf "$data"
cp -r "$ORIGINALS" "$data"
start_program vornhale-editor
wait_window
wait_started
enter_play
show_status_line
paint_rock 500 200
# A folder where the object file goes fails the save after the recovery files are written.
mv "$data/objects" "$E2E_TMP/objects-aside"
mkdir "$data/objects"
save_with_control_s
grep -q "^SAVING MAP...FAILED: data/objects: Is a directory$" "$PROGRAM_OUT" ||
  fail "the save did not fail on the folder"
[ "$(painted "$data/world.tga.recovery")" = "304 53 100 30 43;" ] ||
  fail "the recovery file holds: $(painted "$data/world.tga.recovery")"
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null
PROGRAM_PID=""
# What a crash between the renames leaves: the new world, the old object file.
rmdir "$data/objects"
mv "$E2E_TMP/objects-aside" "$data/objects"
cp "$data/world.tga.recovery" "$data/world.tga"
cp "$data/objects.recovery" "$E2E_TMP/recovered-objects"
start_program vornhale-editor
wait_window
wait_started
wait_output "Unsaved edits found in data/world.tga.recovery and data/objects.recovery" 5
enter_play_quietly
press_until_said "Unsaved edits loaded from data/world.tga.recovery" ctrl r
save_with_control_s
[ "$(painted "$data/world.tga")" = "304 53 100 30 43;" ] ||
  fail "the mended world holds: $(painted "$data/world.tga")"
cmp -s "$data/objects" "$E2E_TMP/recovered-objects" ||
  fail "the mended object file is not the one the cut save was writing"
[ -z "$(find "$data" -name '*.recovery*')" ] || fail "the save left recovery files"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
