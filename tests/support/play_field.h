#pragma once

#include "app/game_state.h"
#include "world/tile_map.h"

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
