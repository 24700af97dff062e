#include "game/world/tile_map.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>

#include "game/display.h"
#include "game/game_state.h"
#include "game/sound.h"
#include "platform/conversions.h"

namespace {

constexpr int cellCount = worldSize * worldSize;
constexpr int droneInterval = 2400;
constexpr int droneCount = 6;
// Vertices drawn around the camera cell: from 14 before it to 13 after it on each axis.
constexpr std::int64_t vertexReachBefore = 14;
constexpr std::int64_t vertexReachAfter = 13;

bool insideWorld(std::int64_t row, std::int64_t column) {
  return row >= 1 && row < worldSize && column >= 1 && column < worldSize;
}

// A map that has not been filled yet holds nothing but empty cells.
std::int32_t storedCode(std::int64_t row, std::int64_t column) {
  const std::int64_t index = row * worldSize + column;
  if (gameState.tileMap.size() < static_cast<std::size_t>(cellCount)) return Empty;
  return gameState.tileMap[static_cast<std::size_t>(index)];
}

// What a terrain corner shows: the stored code inside the world, rock all around it.
std::int32_t cornerValue(std::int64_t row, std::int64_t column) {
  return insideWorld(row, column) ? storedCode(row, column) : Rock;
}

// Pieces drawn for each set of filled corners, indexed by the bits upper-left 8, upper-right 4,
// lower-left 2, lower-right 1; -1 ends a list.
constexpr std::array<std::array<int, 2>, 16> pieceFrames{{
    {-1, -1},  // none
    {8, -1},   // lower-right
    {7, -1},   // lower-left
    {3, -1},   // lower pair
    {6, -1},   // upper-right
    {2, -1},   // right pair
    {6, 7},    // upper-right and lower-left
    {9, -1},   // all but upper-left
    {5, -1},   // upper-left
    {5, 8},    // upper-left and lower-right
    {4, -1},   // left pair
    {10, -1},  // all but upper-right
    {1, -1},   // upper pair
    {11, -1},  // all but lower-left
    {12, -1},  // all but lower-right
    {0, -1},   // all four
}};

// The pieces of one level at the vertex (16 column, 16 row).
template <typename Visit>
void visitVertexLevel(const std::array<std::int32_t, 4>& corners, std::int32_t level, int pieceX,
                      int pieceY, Visit& visit) {
  bool touched = false;
  for (const std::int32_t value : corners) touched = touched || value == level;
  if (!touched) return;
  int filled = 0;
  for (const std::int32_t value : corners) filled = filled * 2 + (value >= level ? 1 : 0);
  for (const int frame : pieceFrames[static_cast<std::size_t>(filled)])
    if (frame >= 0) visit(TerrainPiece{level, frame, pieceX, pieceY});
}

// The piece around a vertex spans 8 pixels to each side; a vertex whose piece cannot be placed
// in int coordinates is so far from any camera that it cannot be on screen.
bool pieceFits(std::int64_t vertex) {
  const std::int64_t centre = vertex * tileSize;
  return centre - 8 >= std::numeric_limits<std::int32_t>::min() &&
         centre + 8 <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

bool tileSolid(int row, int column) {
  return tileSolidIn(gameState.tileMap, row, column);
}

const SpriteSheet& terrainSheet(int code) {
  switch (code) {
    case BlockB:
      return gameState.blockbSheet;
    case BlockBigB:
      return gameState.blockbigbSheet;
    case RockB:
      return gameState.rockbSheet;
    case Block:
      return gameState.blockSheet;
    case BlockBig:
      return gameState.blockbigSheet;
    default:
      return gameState.rockSheet;
  }
}

void worldTick() {
  --gameState.droneCountdown;
  if (gameState.droneCountdown <= 0) {
    playSound(gameState.droneSounds[static_cast<std::size_t>(gameState.droneIndex)]);
    gameState.droneCountdown = droneInterval;
    gameState.droneIndex = (gameState.droneIndex + 1) % droneCount;
  }
  for (Memory& memory : gameState.memories) memory.update();
}

template <typename Visit>
void visitTerrain(std::int64_t firstRow, std::int64_t lastRow, std::int64_t firstColumn,
                  std::int64_t lastColumn, Visit visit) {
  for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
    if (!pieceFits(column)) continue;
    const int pieceX = static_cast<int>(column * tileSize - 8);
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
      if (!pieceFits(row)) continue;
      const int pieceY = static_cast<int>(row * tileSize - 8);
      const std::array<std::int32_t, 4> corners{
          cornerValue(row, column - 1), cornerValue(row, column), cornerValue(row - 1, column - 1),
          cornerValue(row - 1, column)};
      for (std::int32_t level = Rock; level >= BlockB; --level)
        visitVertexLevel(corners, level, pieceX, pieceY, visit);
    }
  }
}

void forEachTerrainPiece(std::int64_t firstRow, std::int64_t lastRow, std::int64_t firstColumn,
                         std::int64_t lastColumn,
                         const std::function<void(const TerrainPiece&)>& visit) {
  visitTerrain(firstRow, lastRow, firstColumn, lastColumn, visit);
}

void drawWorld(int centreRow, int centreColumn, double time) {
  for (Memory& memory : gameState.memories) memory.draw(time);
  gameState.loveBird.draw(time);

  // 64-bit vertex numbers, so a camera at the far end of the int range cannot overflow.
  visitTerrain(std::int64_t{centreRow} - vertexReachBefore,
               std::int64_t{centreRow} + vertexReachAfter,
               std::int64_t{centreColumn} - vertexReachBefore,
               std::int64_t{centreColumn} + vertexReachAfter, [](const TerrainPiece& piece) {
                 drawFrame(terrainSheet(piece.code), piece.x, piece.y, piece.frame, false);
               });
}
