#!/bin/bash
# A designer keeps the worlds elsewhere and links data/world.tga and data/objects to the ones in
# use. A save writes through the links: they stay links, the files they point to get the new
# world and positions with their permissions kept, and the backups go beside those files. While
# 'S' is held, the saves after the first write nothing more.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/lib_saves.sh"
require_tools
start_display
prepare_game
rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"

originals="$E2E_TMP/originals"
write_known_data "$originals"
# The world the links point to means the same grid as the known one, with a header that differs
# in a field nothing reads, so the save must give it new bytes.
maps="$E2E_TMP/maps"
mkdir -p "$maps" "$GAME_DIR/data"
python3 - "$originals/world.tga" "$maps/world.tga" <<'PY' || fail "cannot write the linked world"
import sys
world = bytearray(open(sys.argv[1], "rb").read())
world[8] = 7  # x origin
open(sys.argv[2], "wb").write(world)
PY
cp "$maps/world.tga" "$E2E_TMP/linked-world-before.tga"
cp "$originals/objects" "$maps/objects"
chmod 0640 "$maps/world.tga"
chmod 0600 "$maps/objects"
ln -s ../../maps/world.tga "$GAME_DIR/data/world.tga"
ln -s "$maps/objects" "$GAME_DIR/data/objects"

done_count() { grep -c 'DONE!$' "$PROGRAM_OUT"; }

start_program vornhale-editor
wait_window
wait_started
# With 'Z' held chapter one goes by, then 'S' saves in every step.
xdotool keydown z keydown s
wait_output "SAVING MAP...DONE!" 20
first_inode=$(stat -c %i "$maps/world.tga")
saves_then=$(done_count)
for _ in $(seq 1 200); do
  [ "$(done_count)" -ge $((saves_then + 10)) ] && break
  sleep 0.05
done
xdotool keyup s keyup z
later_inode=$(stat -c %i "$maps/world.tga")
quit_with_key Escape
[ "$EXIT_STATUS" -eq 0 ] || fail "the editor ended with status $EXIT_STATUS"
[ "$(done_count)" -ge $((saves_then + 10)) ] || fail "S held made fewer than ten more saves"
grep -q 'FAILED' "$PROGRAM_OUT" && fail "a save failed: $(grep -m 1 FAILED "$PROGRAM_OUT")"

[ "$(readlink "$GAME_DIR/data/world.tga")" = "../../maps/world.tga" ] ||
  fail "data/world.tga is no longer the link it was"
[ "$(readlink "$GAME_DIR/data/objects")" = "$maps/objects" ] ||
  fail "data/objects is no longer the link it was"
in_data="$(find "$GAME_DIR/data" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')"
[ "$in_data" = "objects world.tga " ] || fail "the data folder holds more than the links: $in_data"
cmp -s "$maps/world.tga" "$originals/world.tga" || fail "the linked world did not get the save"
cmp -s "$maps/world.tga.bak" "$E2E_TMP/linked-world-before.tga" ||
  fail "the backup beside the linked world is not the world before the save"
cmp -s "$maps/objects.bak" "$originals/objects" ||
  fail "the backup beside the linked object file is not the file before the save"
# The object file's first 16 bytes are the figure's position, which the save stores.
if [ "$(stat -c %s "$maps/objects")" -ne 192 ] ||
  ! cmp -s -i 16 "$maps/objects" "$originals/objects"; then
  fail "the linked object file has other places for the bird or the memories"
fi
leftovers=$(find "$maps" "$GAME_DIR/data" -name '*.tmp-*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers temporary files were left"
[ "$(stat -c %a "$maps/world.tga")" = 640 ] ||
  fail "the linked world is now mode $(stat -c %a "$maps/world.tga"), not 640"
[ "$(stat -c %a "$maps/objects")" = 600 ] ||
  fail "the linked object file is now mode $(stat -c %a "$maps/objects"), not 600"
[ "$first_inode" = "$later_inode" ] ||
  fail "saves of an unchanged world wrote it again"
echo "saves: $(done_count), all through the links; the world was written once"
echo "PASS"
