#!/usr/bin/env bash
# Things that stand where a save writes, in a data folder that others may write too: a symbolic
# link planted where the world's backup goes, then one where its new version goes, then a folder
# where data/objects should be. Each save with Ctrl+S says FAILED with the name and the reason,
# and changes nothing: not the file the link points to, not the link, not the world. Once the
# last is cleared away, the next save goes through with what was painted.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"

start_display
prepare_known_game
data="$GAME_DIR/data"
victim="$E2E_TMP/someone-elses-file"
echo "not the game's" >"$victim"
cp "$victim" "$E2E_TMP/victim-before"

start_program vornhale-editor
wait_window
wait_started
# Into play without saving: the first save of the run is the one that keeps a backup.
xdotool keydown z
show_status_line
xdotool keyup z
[ "$(saves)" -eq 0 ] || fail "the editor saved before it was asked to"
# The pointer at window (500, 200) is over row 304, column 53 of the empty rows.
paint_rock 500 200

# The data folder's files with their sizes, links and times, but for the recovery files, which
# keep the unsaved edits meanwhile.
listing() {
  ls -l --time-style=+%s.%N "$data" | grep -v -e '\.recovery' -e '^total'
}

last_save() {
  grep '^SAVING MAP' "$PROGRAM_OUT" | tail -n 1
}

# Saves once with Ctrl+S; the outcome must be FAILED with REASON, and nothing may have changed.
save_fails_with() {
  local reason="$1" listing_before
  listing_before="$(listing)"
  save_with_control_s
  [ "$(last_save)" = "SAVING MAP...FAILED: $reason" ] ||
    fail "the save did not say \"FAILED: $reason\": $(last_save)"
  # The line shows what fits across the window.
  wait_status "FAILED: ${reason:0:30}"
  cmp -s "$victim" "$E2E_TMP/victim-before" || fail "the save wrote into the linked file"
  cmp -s "$data/world.tga" "$ORIGINALS/world.tga" || fail "the failed save changed the world"
  [ "$(listing)" = "$listing_before" ] ||
    fail "the failed save changed the data folder: $(listing)"
}

pid=$PROGRAM_PID
echo "a link where the world's backup goes"
ln -s "$victim" "$data/world.tga.bak"
save_fails_with "data/world.tga.bak: a symbolic link is in the way"
rm "$data/world.tga.bak"

echo "a link where the world's new version goes"
ln -s "$victim" "$data/world.tga.tmp-$pid"
save_fails_with "data/world.tga.tmp-$pid: a symbolic link is in the way"
rm "$data/world.tga.tmp-$pid"

echo "a folder where data/objects should be"
mv "$data/objects" "$E2E_TMP/objects-aside"
mkdir "$data/objects"
save_fails_with "data/objects: Is a directory"
rmdir "$data/objects"

echo "all cleared away"
save_with_control_s
[ "$(last_save)" = "SAVING MAP...DONE!" ] ||
  fail "the save after clearing the way did not go through: $(last_save)"
[ "$(painted "$data/world.tga")" = "304 53 100 30 43;" ] ||
  fail "the save holds: $(painted "$data/world.tga")"
cmp -s "$data/world.tga.bak" "$ORIGINALS/world.tga" || fail "the backup is not the world before"
[ "$(stat -c %s "$data/objects")" -eq 192 ] || fail "no object file was saved"
cmp -s "$victim" "$E2E_TMP/victim-before" || fail "the linked file was changed"
leftovers=$(find "$data" -name '*.tmp-*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers temporary files were left"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
echo "PASS"
