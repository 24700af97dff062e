#include "editor/world_snapshot.h"

#include <cstddef>
#include <utility>

#include "game/game_state.h"
#include "game/player/character.h"
#include "level/search.h"
#include "level/simulator.h"
#include "level/verdict.h"
#include "platform/platform.h"

namespace {

// Puts a snapshot's world in the game's place for as long as it lives.
class StandIn {
 public:
  // Each exchange saves the game's value and installs the snapshot's in one step. The order of the
  // four forces here fixes the indices 0 to 3 that the destructor reads back.
  explicit StandIn(const WorldSnapshot& world)
      : ownMap_(std::exchange(gameState.tileMap, world.tileMap)),
        ownForces_{std::exchange(gameState.gravity, world.gravity),
                   std::exchange(gameState.airDrag, world.airDrag),
                   std::exchange(gameState.airDensity, world.airDensity),
                   std::exchange(gameState.groundGrip, world.groundGrip)},
        ownPlatform_(platform()) {
    // Only the positions are swapped; the Simulator hides and shows the memories itself.
    for (std::size_t k = 0; k < ownMemories_.size(); ++k) {
      Memory& memory = gameState.memories[k];
      ownMemories_[k] = {memory.x, memory.y};
      memory.x = world.memories[k].x;
      memory.y = world.memories[k].y;
    }
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() {
    gameState.tileMap = std::move(ownMap_);
    gameState.gravity = ownForces_[0];
    gameState.airDrag = ownForces_[1];
    gameState.airDensity = ownForces_[2];
    gameState.groundGrip = ownForces_[3];
    for (std::size_t k = 0; k < ownMemories_.size(); ++k) {
      gameState.memories[k].x = ownMemories_[k].x;
      gameState.memories[k].y = ownMemories_[k].y;
    }
    // The Simulator declared after this object is destroyed first, and its KeyPlatform with it, so
    // the earlier platform has to come back here.
    usePlatform(ownPlatform_);
  }

 private:
  TileMap ownMap_;
  std::array<double, 4> ownForces_;
  std::array<level::Point, 10> ownMemories_;
  Platform& ownPlatform_;
};

}  // namespace

WorldSnapshot snapshotWorld(double startX, double startY) {
  WorldSnapshot world{gameState.tileMap,
                      gameState.gravity,
                      gameState.airDrag,
                      gameState.airDensity,
                      gameState.groundGrip,
                      {startX, startY},
                      {gameState.loveBird.x, gameState.loveBird.y},
                      {}};
  for (std::size_t k = 0; k < world.memories.size(); ++k)
    world.memories[k] = {gameState.memories[k].x, gameState.memories[k].y};
  return world;
}

Reachability findReachable(const WorldSnapshot& world) {
  const StandIn standIn(world);
  level::Simulator simulator;
  // Never drawn: the figure only needs sheets of its own.
  const SpriteSheet figureSheet{};
  const SpriteSheet puffSheet{};
  Character figure(&figureSheet, &puffSheet, world.start.x, world.start.y);
  figure.physicsOn = true;  // the editor's figure starts in free flight
  Reachability found;
  const level::LevelCheck check =
      level::checkLevel(simulator, figure, world.loveBird, &found.reachableCells);
  found.verdict = check.verdict;
  for (const level::Node& node : check.everything.nodes) {
    const Character& resting = node.figure;
    found.restingCells.addBox(resting.x - resting.extentLeft, resting.y - resting.extentDown,
                              resting.x + resting.extentRight, resting.y + resting.extentUp);
  }
  return found;
}
