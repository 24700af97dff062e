#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/world/object_file.h"
#include "game/world/tile_map.h"

// The unsaved edits of one run, kept as a pair of files in the layouts of "data/world.tga" and
// "data/objects" (the figure's position as the start, as a save stores it), and read back.

inline constexpr const char* worldRecoveryPath = "data/world.tga.recovery";
inline constexpr const char* objectRecoveryPath = "data/objects.recovery";

// A pair's two files. The first pair has the names above; while it waits to be loaded, another
// run's goes under the same names with "-2" after them, and so on.
struct RecoveryNames {
  std::string world;
  std::string objects;

  bool operator==(const RecoveryNames&) const = default;
};

RecoveryNames recoveryNames(int pair);

// The pair that a file of "data/" belongs to, by its name alone (no folder): 1 for the names
// above, 2 for those with "-2", and so on; none for any other name.
std::optional<int> recoveryPairOf(std::string_view fileName);

// What a pair holds: every cell, and the object file's values with the figure's position first.
struct RecoveredEdits {
  TileMap tiles;
  ObjectValues values{};
};

struct RecoveryRead {
  std::optional<RecoveredEdits> edits;
  // Why there are none, naming the file: "data/world.tga.recovery has 1000 of 750018 bytes", and
  // the same in a few words for the status line: "world.tga.recovery is cut short".
  std::string problem;
  std::string brief;
};

// Reads a pair from its files' bytes. Only a whole pair in the game's own layout is read: a world
// picture of exactly 750,018 bytes as the editor writes it, and an object file of exactly 192
// bytes; anything else gives the first problem found, in the names given: the world's size, the
// object file's, then the world's cells.
RecoveryRead readRecoveryPair(const RecoveryNames& names, std::span<const std::uint8_t> world,
                              std::span<const std::uint8_t> objects);

// Reads a pair from the disk: a file missing or unreadable is a problem too.
RecoveryRead readRecoveryFiles(const RecoveryNames& names);
