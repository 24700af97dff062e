#include "editor/world_save.h"

#include <bit>
#include <cstdint>
#include <iostream>
#include <optional>

#include "editor/status_line.h"
#include "game/game_state.h"
#include "game/world/object_file.h"
#include "game/world/safe_file.h"
#include "game/world/tile_map.h"
#include "game/world/world_image.h"

namespace {

// What is wrong with a start where the figure would stand: none, or the trouble in words. The
// figure's box there must lie in the world and in no solid cell, or the figure sticks or sinks.
std::optional<std::string> startProblem(double x, double y) {
  constexpr double worldEdge = static_cast<double>(worldSize) * tileSize;
  if (!(x >= 0.0 && x < worldEdge && y >= 0.0 && y < worldEdge)) return "outside the world";
  const Character& figure = gameState.player;
  for (int row = cellIndex(y - figure.extentDown); row <= cellIndex(y + figure.extentUp); ++row)
    for (int column = cellIndex(x - figure.extentLeft); column <= cellIndex(x + figure.extentRight);
         ++column)
      if (tileSolid(row, column)) return "inside solid cells";
  return std::nullopt;
}

}  // namespace

SaveOutcome saveWorld(RecoveryFiles& recovery, std::uint64_t revision, StartPoint previousStart,
                      double playerX, double playerY) {
  recovery.beforeSave(revision, playerX, playerY);
  std::cout << "SAVING MAP..." << std::flush;
  const SaveResult result = replaceFiles(
      {{worldImagePath, worldImageBytes()}, {objectFilePath, objectFileBytes(playerX, playerY)}});
  if (!result.ok) {
    std::cout << "FAILED: " << result.message << std::endl;
    return {false, "FAILED: " + result.message};
  }
  std::cout << "DONE!" << std::endl;
  recovery.saved(revision);
  // Bit for bit, as the live check compares starts.
  const bool moved =
      std::bit_cast<std::uint64_t>(previousStart.x) != std::bit_cast<std::uint64_t>(playerX) ||
      std::bit_cast<std::uint64_t>(previousStart.y) != std::bit_cast<std::uint64_t>(playerY);
  const std::string start = positionText(playerX, playerY);
  if (moved)
    std::cout << "The start moved from " << positionText(previousStart.x, previousStart.y) << " to "
              << start << std::endl;
  const std::optional<std::string> problem = startProblem(playerX, playerY);
  if (problem) std::cout << "The saved start " << start << " lies " << *problem << std::endl;
  if (moved)
    return {true,
            "Saved; the start moved to " + start + (problem ? ", which lies " + *problem : "")};
  return {true, problem ? "Saved, but the start lies " + *problem : "Saved"};
}
