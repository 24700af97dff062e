# shellcheck shell=bash
# Helpers for tests of the editor's saves: a known world and object file, and a check of what a
# save left behind. Source it after lib.sh:  source "$(dirname "$0")/lib_saves.sh"
#
#   write_known_data FOLDER     write FOLDER/world.tga, a 500 x 500 world using every tile code
#                               in the colours the editor writes (so a save rewrites it byte for
#                               byte), and FOLDER/objects, 24 doubles with the player at
#                               (808, 4808)
#   prepare_known_game          prepare_game without sounds, its data folder the known data;
#                               sets ORIGINALS to a copy of that data kept aside
#   check_saved_files DATA ORIGINALS
#                               print "ok", or "corrupt:" and what is wrong, for the files in the
#                               folder DATA after a save that may have been cut off: world.tga
#                               must be ORIGINALS/world.tga byte for byte; objects 192 bytes, its
#                               first two values finite numbers (the player's position) and the
#                               rest ORIGINALS/objects; a backup (*.bak) present must be the
#                               original file. Then prints the number of leftover "*.tmp-*" files.

write_known_data() {
  mkdir -p "$1"
  python3 - "$1" <<'PY' || fail "cannot write the known world"
import struct, sys
folder = sys.argv[1]
colours = [(0, 0, 0), (31, 59, 46), (41, 69, 56), (65, 30, 37), (26, 122, 86), (36, 132, 95),
           (100, 30, 43)]  # blue, green, red of codes 0 to 6
header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 0x01, 0xF4, 0x01, 24, 0])
pixels = bytearray(3 * 500 * 500)
for row in range(500):
    for column in range(500):
        code = 4 if row == 300 else (row * 7 + column * 3) % 7 if row < 300 else 0
        pixels[3 * (row * 500 + column):3 * (row * 500 + column) + 3] = bytes(colours[code])
with open(folder + "/world.tga", "wb") as f:
    f.write(header + pixels)
positions = [808.0, 4808.0, 2416.0, 4368.0] + [1000.0 + 16.5 * k for k in range(20)]
with open(folder + "/objects", "wb") as f:
    f.write(struct.pack("<24d", *positions))
PY
}

prepare_known_game() {
  ORIGINALS="$E2E_TMP/originals"
  [ -d "$ORIGINALS" ] || write_known_data "$ORIGINALS"
  rm -rf "$E2E_TMP/game"
  prepare_game
  rm -rf "$GAME_DIR/sound" "$GAME_DIR/data"
  cp -r "$ORIGINALS" "$GAME_DIR/data"
}

check_saved_files() {
  python3 - "$1" "$2" <<'PY'
import glob, math, os, struct, sys
data, originals = sys.argv[1], sys.argv[2]
problems = []

def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as error:
        problems.append(f"{os.path.basename(path)}: {error.strerror}")
        return None

world, old_world = read(data + "/world.tga"), read(originals + "/world.tga")
if world is not None and world != old_world:
    if len(world) != 750018:
        problems.append(f"world.tga is {len(world)} bytes")
    elif world[:18] != old_world[:18]:
        problems.append("world.tga has another header")
    else:
        problems.append("world.tga has other pixels")
objects, old_objects = read(data + "/objects"), read(originals + "/objects")
if objects is not None:
    if len(objects) != 192:
        problems.append(f"objects is {len(objects)} bytes")
    elif not all(math.isfinite(v) for v in struct.unpack_from("<2d", objects)):
        problems.append("the player's position in objects is not a number")
    elif objects[16:] != old_objects[16:]:
        problems.append("objects has other places for the bird or the memories")
for name, old in (("world.tga", old_world), ("objects", old_objects)):
    backup = os.path.join(data, name + ".bak")
    if os.path.exists(backup) and read(backup) != old:
        problems.append(f"{name}.bak is not the original file")
print("corrupt: " + "; ".join(problems) if problems else "ok")
print(len(glob.glob(data + "/*.tmp-*")))
PY
}
