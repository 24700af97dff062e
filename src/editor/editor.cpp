#include "editor/editor.h"

#include <array>
#include <cstdint>
#include <iostream>

#include "app/game_state.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "world/object_file.h"
#include "world/safe_file.h"
#include "world/tile_map.h"
#include "world/world_image.h"

namespace {

// The view is 400 x 300 units on an 800 x 600 window, centred on the player.
constexpr std::int64_t halfViewWidth = 200;
constexpr std::int64_t halfViewHeight = 150;
constexpr int memoryKeys = 10;

// What the middle button paints: the see-through twin of a solid brush.
int counterpart(int brush) {
  switch (brush) {
    case Block:
      return BlockB;
    case BlockBig:
      return BlockBigB;
    case Rock:
      return RockB;
    default:
      return Empty;
  }
}

bool insideEditableArea(std::int64_t row, std::int64_t column) {
  return row >= 1 && row < worldSize && column >= 1 && column < worldSize;
}

void paintCell(std::int64_t row, std::int64_t column, int value) {
  gameState.tileMap[static_cast<std::size_t>(row * worldSize + column)] = value;
}

// Paints the cursor cell, or with 'A' the 3 x 3 block around it. The cell itself lies in rows
// and columns 1 to 499, so only the far edges of the block can fall off the grid.
void paint(std::int64_t row, std::int64_t column) {
  bool painting = false;
  int value = Empty;
  if (platform().mouseButtonDown(mouse::Left)) {
    value = gameState.editorBrush;
    painting = true;
  }
  if (platform().mouseButtonDown(mouse::Middle)) {
    value = counterpart(gameState.editorBrush);
    painting = true;
  }
  if (platform().mouseButtonDown(mouse::Right)) {
    value = Empty;
    painting = true;
  }
  if (!painting) return;

  if (!keyDown(key::A)) {
    paintCell(row, column, value);
    return;
  }
  for (std::int64_t r = row - 1; r <= row + 1; ++r)
    for (std::int64_t c = column - 1; c <= column + 1; ++c)
      if (r < worldSize && c < worldSize) paintCell(r, c, value);
}

void save(double playerX, double playerY) {
  std::cout << "SAVING MAP..." << std::flush;
  const SaveResult result = replaceFiles(
      {{worldImagePath, worldImageBytes()}, {objectFilePath, objectFileBytes(playerX, playerY)}});
  if (result.ok)
    std::cout << "DONE!" << std::endl;
  else
    std::cout << "FAILED: " << result.message << std::endl;
}

void chooseBrush() {
  constexpr std::array<int, 4> brushes = {Empty, Block, BlockBig, Rock};
  for (int digit = 0; digit < static_cast<int>(brushes.size()); ++digit)
    if (keyDown(key::Digit0 + digit)) gameState.editorBrush = brushes[digit];
}

}  // namespace

void editorStep(int px, int py, double playerX, double playerY) {
  const MousePosition mousePosition = platform().mousePosition();
  // 64-bit so that a player far outside the world cannot overflow the cursor arithmetic.
  const std::int64_t mx = mousePosition.x;
  const std::int64_t my = mousePosition.y;
  const std::int64_t cursorX = px + mx / 2 - halfViewWidth;
  const std::int64_t cursorY = py - my / 2 + halfViewHeight;
  // The view is centred one tile above the figure's position, so the point under the pointer is
  // one tile above the cursor point; the cell's row below makes up for it with its + 1.
  const std::int64_t pointerY = cursorY + tileSize;

  for (int k = 0; k < memoryKeys; ++k)
    if (keyDown(key::F1 + k))
      gameState.memories[k] = Memory(static_cast<double>(cursorX), static_cast<double>(pointerY));

  const std::int64_t column = cursorX / tileSize;
  const std::int64_t row = cursorY / tileSize + 1;

  if (keyDown(key::B))
    gameState.loveBird =
        LoveBird(static_cast<double>(column * tileSize), static_cast<double>(row * tileSize));

  if (insideEditableArea(row, column)) paint(row, column);

  if (keyDown(key::S)) save(playerX, playerY);

  chooseBrush();
}

void drawEditorOverlay() {
  const int brush = gameState.editorBrush;
  if (brush >= BlockB && brush <= Rock)
    renderer().drawFrame(terrainSheet(brush), 16, 260, 3, false);
  if (brush != Empty) renderer().drawFrame(gameState.editorSheet, 16, 260, 0, false);
}
