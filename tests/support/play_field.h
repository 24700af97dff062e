#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/world/tile_map.h"

// Play without the whole setup: the start-up tuning and an empty world to build floors in.
inline void useStartupTuning() {
  gameState.gravity = 1.0;
  gameState.airDrag = 0.0025;
  gameState.airDensity = 0.01;
  gameState.groundGrip = 1.0;
}

inline void clearWorld() {
  gameState.tileMap.assign(static_cast<std::size_t>(worldSize) * worldSize, Empty);
}

// Fills cells firstColumn to lastColumn of one row.
inline void fillRow(int row, int firstColumn, int lastColumn, std::int32_t code = Block) {
  for (int column = firstColumn; column <= lastColumn; ++column)
    gameState.tileMap[static_cast<std::size_t>(row) * worldSize + column] = code;
}

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Writes "data/world.tga" for a world that is empty but for one floor row of blocks across it.
inline void writeFloorWorld(int floorRow) {
  std::vector<std::uint8_t> bytes{0, 0, 2, 0,    0,    0,    0,    0,  0,
                                  0, 0, 0, 0xf4, 0x01, 0xf4, 0x01, 24, 0};
  for (int row = 0; row < worldSize; ++row)
    for (int column = 0; column < worldSize; ++column) {
      const bool block = row == floorRow && column >= 1;
      // Blue, green, red: red 86 is a block.
      bytes.insert(bytes.end(), {std::uint8_t(block ? 26 : 0), std::uint8_t(block ? 122 : 0),
                                 std::uint8_t(block ? 86 : 0)});
    }
  writeBytes("data/world.tga", bytes);
}
