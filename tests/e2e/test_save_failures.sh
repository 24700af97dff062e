#!/bin/bash
# Saves that cannot be written: into a read-only data folder, into a world picture its owner (not
# root) made read-only, and onto disks too full for the new world, for the new object file, or
# for the backup of the old world. The editor says "SAVING MAP..." and "FAILED: " with the file
# and the reason, goes on running, and both files stay as they were, byte for byte, with their
# permissions and owners.

# The mounts live in a mount namespace of this test alone; the trap unmounts them as well.
source "$(dirname "$0")/lib_mounts.sh"
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_extra.sh"
source "$(dirname "$0")/lib_saves.sh"
require_tools
[ -n "${VORNHALE_OWN_MOUNTS:-}" ] || skip "needs root and a mount namespace of its own"

mounts=()
unmount_all() {
  local k
  for ((k = ${#mounts[@]} - 1; k >= 0; k--)); do umount "${mounts[k]}" 2>/dev/null; done
  mounts=()
}
trap 'unmount_all; e2e_cleanup; stop_private_display' EXIT

originals="$E2E_TMP/originals"
write_known_data "$originals"
start_private_display

# Each case makes GAME_DIR/data unwritable in its own way, with the known files in it.
make_read_only() {
  local data="$GAME_DIR/data"
  mount --bind "$data" "$data" || skip "cannot bind-mount the data folder"
  mounts+=("$data")
  mount -o remount,bind,ro "$data" || skip "cannot make the data folder read-only"
}
# The world picture read-only in a folder its owner may write, and the editor run as that owner,
# a user who is not root (root may write any file). The folders above the game folder must let
# that user through.
make_world_read_only() {
  chmod 0444 "$GAME_DIR/data/world.tga"
  chown -R nobody:nogroup "$GAME_DIR" || skip "cannot give the game folder to nobody"
  chmod 0711 "$E2E_TMP"
  launcher=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
}
# A tmpfs of SIZE holding the two files: the world takes 184 pages of 4 KiB, the object file 1.
make_full_disk() {
  local data="$GAME_DIR/data"
  mount -t tmpfs -o "size=$1" vornhale-full-disk "$data" || skip "cannot mount a tmpfs"
  mounts+=("$data")
  cp "$originals/world.tga" "$originals/objects" "$data/"
}

# name|setup|the reason the save must give, if one in particular
cases=(
  "read-only folder|make_read_only|"
  "read-only world picture, saved by its owner|make_world_read_only|data/world.tga: Permission denied"
  "disk full for the new world (900k)|make_full_disk 900k|"
  "disk full for the new object file (1476k)|make_full_disk 1476k|"
  "disk full for the backup of the old world (1600k)|make_full_disk 1600k|"
)
# Permissions, owner and group of the two files.
attributes() { stat -c '%n %a %U %G' "$GAME_DIR/data/world.tga" "$GAME_DIR/data/objects"; }
failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name setup reason <<<"$entry"
  rm -rf "$E2E_TMP/game"
  prepare_game
  rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
  cp -r "$originals" "$GAME_DIR/data"
  launcher=()
  $setup
  attributes_before="$(attributes)"
  start_program vornhale-editor "${launcher[@]}"
  wait_window
  wait_started
  # With 'Z' held chapter one goes by, then 'S' saves in every step.
  xdotool keydown z keydown s
  wait_output "SAVING MAP..." 20
  sleep 0.2
  xdotool keyup s keyup z
  quit_with_key Escape
  [ "$EXIT_STATUS" -eq 0 ] || fail "$name: the editor ended with status $EXIT_STATUS"
  saves=$(grep -c '^SAVING MAP\.\.\.' "$PROGRAM_OUT")
  failed=$(grep -c '^SAVING MAP\.\.\.FAILED: data/' "$PROGRAM_OUT")
  leftovers=$(find "$GAME_DIR/data" -name '*.tmp-*' | wc -l)
  problem=""
  if [ "$saves" -eq 0 ]; then
    problem="no save was made"
  elif [ "$failed" -ne "$saves" ]; then
    problem="only $failed of $saves saves said FAILED"
  elif ! cmp -s "$originals/world.tga" "$GAME_DIR/data/world.tga"; then
    problem="world.tga changed"
  elif ! cmp -s "$originals/objects" "$GAME_DIR/data/objects"; then
    problem="objects changed"
  elif [ "$(attributes)" != "$attributes_before" ]; then
    problem="permissions or owners changed: $(attributes | tr '\n' ' ')"
  elif [ -n "$reason" ] && [ "$(grep -c "FAILED: $reason\$" "$PROGRAM_OUT")" -ne "$saves" ]; then
    problem="the saves did not say \"$reason\""
  elif [ "$leftovers" -ne 0 ]; then
    problem="$leftovers temporary files were left"
  fi
  echo "${problem:-ok}: $name: $saves saves, $(grep -m 1 -o 'FAILED: .*' "$PROGRAM_OUT");" \
    "leftover temporary files: $leftovers"
  [ -z "$problem" ] || failures=$((failures + 1))
  unmount_all
done
echo "save failure cases: ${#cases[@]}, failures: $failures"
[ "$failures" -eq 0 ] || fail "$failures cases lost or damaged a file, or did not say FAILED"
echo "PASS"
