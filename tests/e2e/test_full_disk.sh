#!/bin/bash
# A data folder on a disk too small for the editor's files: a tmpfs of a few hundred kilobytes
# holding a world picture saved run-length compressed (a few kilobytes) and the object file. A
# designer paints; the recovery files cannot be kept and the editor says so, on the console and on
# the status line; Ctrl+S says FAILED with the reason; both old files stay byte for byte, and no
# temporary file is left. On a disk with room for one recovery pair but not for a second copy, the
# pair already written stays as it was when the next write runs out of space.

# The mounts live in a mount namespace of this test alone; the trap unmounts them as well.
source "$(dirname "$0")/lib_mounts.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_extra.sh"
source "$(dirname "$0")/lib_saves.sh"
source "$(dirname "$0")/lib_editor.sh"
require_tools
command -v python3 >/dev/null 2>&1 || skip "python3 is not installed"
[ -n "${VORNHALE_OWN_MOUNTS:-}" ] || skip "needs root and a mount namespace of its own"

data=""
unmount_data() {
  [ -n "$data" ] && umount "$data" 2>/dev/null
}
trap 'unmount_data; e2e_cleanup; stop_private_display' EXIT

# An empty world with a floor of blocks in row 300, run-length compressed: 16 bytes a row.
originals="$E2E_TMP/originals"
mkdir -p "$originals"
python3 - "$originals" <<'PY' || fail "cannot write the small world"
import struct, sys
folder = sys.argv[1]
header = bytes([0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0x01, 0xF4, 0x01, 24, 0])
body = bytearray()
for row in range(500):
    pixel = bytes([26, 122, 86]) if row == 300 else bytes([0, 0, 0])  # blue, green, red
    for count in (128, 128, 128, 116):
        body += bytes([0x80 | (count - 1)]) + pixel
open(folder + "/world.tga", "wb").write(header + body)
positions = [808.0, 4808.0, 2416.0, 4368.0] + [1000.0 + 16.5 * k for k in range(20)]
open(folder + "/objects", "wb").write(struct.pack("<24d", *positions))
PY
start_private_display

# A fresh copy of the game with its data folder on a tmpfs of SIZE holding the two files.
prepare_disk() {
  unmount_data
  rm -rf "$E2E_TMP/game"
  prepare_game
  rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
  data="$GAME_DIR/data"
  mkdir "$data"
  mount -t tmpfs -o "size=$1" vornhale-small-disk "$data" || skip "cannot mount a tmpfs"
  cp "$originals/world.tga" "$originals/objects" "$data/"
}

# Both old files byte for byte, and nothing half-written beside them.
check_old_files() {
  cmp -s "$data/world.tga" "$originals/world.tga" || fail "$1 changed the world"
  cmp -s "$data/objects" "$originals/objects" || fail "$1 changed the object file"
  local leftovers
  leftovers=$(find "$data" -name '*.tmp-*')
  [ -z "$leftovers" ] || fail "$1 left temporary files: $leftovers"
}

start_editor() {
  start_program vornhale-editor
  wait_window
  wait_started
  enter_play_quietly
}

# The pointer at window (500 + 64k, 200) is over row 304, column 53 + 4k.
full="No space left on device"

echo "a disk of 300 KB: no room for the recovery files, nor for a save"
prepare_disk 300k
start_editor
paint_rock 500 200
wait_output "Unsaved edits not kept: data/world.tga.recovery: $full" 10
wait_status "unsaved edits | Not kept: $full"
[ -z "$(find "$data" -name '*.recovery*')" ] || fail "a recovery file was left half-written"
check_old_files "keeping the unsaved edits"
save_with_control_s
grep -qx "SAVING MAP...FAILED: data/world.tga: $full" "$PROGRAM_OUT" ||
  fail "the save did not say FAILED with the reason: $(grep SAVING "$PROGRAM_OUT")"
wait_status "FAILED: data/world.tga: $full"
check_old_files "the save"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
check_old_files "quitting"

echo "a disk of 1100 KB: room for one recovery pair, not for a second copy"
prepare_disk 1100k
start_editor
paint_rock 500 200
for _ in $(seq 1 300); do
  [ -e "$data/objects.recovery" ] && break
  sleep 0.1
done
[ -e "$data/objects.recovery" ] || fail "the first recovery pair was not written"
cp "$data/world.tga.recovery" "$E2E_TMP/pair-world"
cp "$data/objects.recovery" "$E2E_TMP/pair-objects"
check_pair() {
  cmp -s "$data/world.tga.recovery" "$E2E_TMP/pair-world" &&
    cmp -s "$data/objects.recovery" "$E2E_TMP/pair-objects" ||
    fail "$1 changed the recovery pair that was written"
}
paint_rock 564 200
wait_output "Unsaved edits not kept: data/world.tga.recovery: $full" 10
check_pair "a write that ran out of space"
check_old_files "a write of the recovery files"
save_with_control_s
grep -qx "SAVING MAP...FAILED: data/world.tga: $full" "$PROGRAM_OUT" ||
  fail "the save did not say FAILED with the reason: $(grep SAVING "$PROGRAM_OUT")"
check_pair "the save"
check_old_files "the save"
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
check_pair "quitting"
check_old_files "quitting"
echo "PASS"
