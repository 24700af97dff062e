#pragma once

#include <cstdint>
#include <vector>

#include "game/player/character.h"
#include "level/simulator.h"

namespace level {

// One run that touches every memory: the keys of every step from the start of play.
struct Tour {
  std::vector<std::uint8_t> keys;
  std::vector<int> order;  // memories in the order they were first touched
  bool complete = false;
  long long searchSteps = 0;
};

// Settles the figure, then again and again searches for the nearest memory not yet touched and
// walks there, from exactly where the last walk ended.
Tour planTour(Simulator& simulator, Character figure);

}  // namespace level
