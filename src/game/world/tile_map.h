#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/conversions.h"
#include "platform/sprite_sheet.h"

// The world: 500 x 500 cells of 16 x 16 pixels, cell (row r, column c) at element r * 500 + c,
// rows counted upward from the bottom of the world.
enum TileCode : std::int32_t {
  Empty = 0,
  BlockB = 1,
  BlockBigB = 2,
  RockB = 3,
  Block = 4,
  BlockBig = 5,
  Rock = 6,
};

inline constexpr int worldSize = 500;
inline constexpr int tileSize = 16;

using TileMap = std::vector<std::int32_t>;

// Cells outside rows and columns 1 to 499 block movement whatever they hold, so nothing can
// leave the world; inside it Block, BlockBig and Rock do. A map that has not been filled yet
// holds nothing but empty cells. Inline, since every moving object asks several times a step.
inline bool tileSolidIn(const TileMap& map, int row, int column) {
  if (row < 1 || row >= worldSize || column < 1 || column >= worldSize) return true;
  if (map.size() < static_cast<std::size_t>(worldSize) * worldSize) return false;
  const std::int32_t code = map[static_cast<std::size_t>(row) * worldSize + column];
  return code == Block || code == BlockBig || code == Rock;
}

// tileSolidIn for the game's own map.
bool tileSolid(int row, int column);

// The index of the cell column or row that holds a coordinate.
inline int cellIndex(double coordinate) {
  return truncToInt(coordinate) / tileSize;
}

// The sheet that draws a tile code from 1 to 6.
const SpriteSheet& terrainSheet(int code);

// One step of play in the world: the drone music's countdown, then the memories.
void worldTick();

// One piece of the drawn terrain: a frame of the sheet of a tile code, its lower-left corner at
// (x, y). The terrain is drawn at the grid's vertices: each piece covers the 16 x 16 square
// around a vertex, from the four cells that meet there, so pieces of different vertices never
// overlap.
struct TerrainPiece {
  std::int32_t code = 0;
  int frame = 0;
  int x = 0;
  int y = 0;
};

// Visits the pieces of the vertices in rows firstRow to lastRow and columns firstColumn to
// lastColumn (vertex (r, c) is the corner where cell (r, c) has its lower left), in the order
// drawWorld draws them: around each vertex from rock, the nearest, to the background block.
// Outside the world every cell counts as rock.
void forEachTerrainPiece(std::int64_t firstRow, std::int64_t lastRow, std::int64_t firstColumn,
                         std::int64_t lastColumn,
                         const std::function<void(const TerrainPiece&)>& visit);

// Draws the memories, the love bird and the terrain around the camera cell.
void drawWorld(int centreRow, int centreColumn, double time);
