#pragma once

#include <array>

#include "editor/reachability.h"
#include "game/world/tile_map.h"
#include "level/figure_driver.h"

// The edited world as the live check searches it: a copy that later edits leave alone, with all
// of the game's state that the figure's motion reads.
struct WorldSnapshot {
  TileMap tileMap;
  double gravity = 0.0;
  double airDrag = 0.0;
  double airDensity = 0.0;
  double groundGrip = 0.0;
  level::Point start;  // where the figure is put; it falls from there to rest
  level::Point loveBird;
  std::array<level::Point, 10> memories;
};

// The game's world as it is now, with the figure starting at (startX, startY).
WorldSnapshot snapshotWorld(double startX, double startY);

// Whether the snapshot's world can be finished and where the figure can get to, as
// tools/check_level finds it (level::checkLevel), searched on the calling thread (and the
// search's own threads). The snapshot stands in for the game's tile map, forces and memories
// meanwhile; they, and the platform, are put back afterwards. A figure that never comes to rest
// at the start reaches nothing.
Reachability findReachable(const WorldSnapshot& world);
