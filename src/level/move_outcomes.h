#pragma once

#include <cstdint>
#include <vector>

#include "game/player/character.h"
#include "level/figure_driver.h"
#include "level/moves.h"

namespace level {

// Where one move from a resting place ended, and what it touched on the way.
struct MoveOutcome {
  Character figure;  // exactly as the figure was left by the move
  std::uint32_t touched = 0;
  bool rests = false;  // the figure came to rest
};

// Plays every move from the same resting figure, outcome k for move k. Moves that begin by
// holding the same keys share those steps: the figure is held once for the longest of them, and
// each move goes on from a copy of it taken at its own step count. A copy goes on exactly as the
// figure itself would, so every outcome equals that of the move played alone from the start.
std::vector<MoveOutcome> playMoves(FigureDriver& driver, const Character& from,
                                   const std::vector<Move>& moves);

}  // namespace level
