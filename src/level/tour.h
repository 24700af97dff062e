#pragma once

#include <cstdint>
#include <vector>

#include "game/player/character.h"
#include "level/search.h"
#include "level/simulator.h"

namespace level {

// One run through the memories: the keys of every step from the start of play.
struct Tour {
  std::vector<std::uint8_t> keys;
  std::vector<int> order;  // memories in the order they were first touched
  bool complete = false;   // it touches every memory
  long long searchSteps = 0;
};

// Settles the figure, then again and again searches for the nearest memory not yet touched and
// walks there, from exactly where the last walk ended, until it has touched every memory or
// finds none more. `everything` is the search of every resting place from the settled figure:
// the first walk is the one it found, and a memory it never reached is never looked for again.
Tour planTour(Simulator& simulator, Character figure, const SearchResult& everything);

}  // namespace level
