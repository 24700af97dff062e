#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/player/character.h"
#include "level/figure_driver.h"
#include "level/search.h"

namespace level {

// One run through the memories: the keys of every step from the start of play.
struct Tour {
  std::vector<std::uint8_t> keys;
  std::vector<int> order;  // memories in the order they were first touched
  bool complete = false;   // it touches every memory
  long long searchSteps = 0;
};

// Which of the memories not yet touched (bit k for memory k) the next walk looks for; none ends
// the run. It may wait until it knows.
using MemoriesToSeek = std::function<std::uint32_t(std::uint32_t untouched)>;

// Settles the figure, then again and again searches (on `threads` threads, `driver` playing on
// the calling one) for the nearest memory to seek and walks there, from exactly where the last
// walk ended, until it has touched every memory or finds none more.
Tour planTour(FigureDriver& driver, int threads, Character figure, const MemoriesToSeek& seek);

}  // namespace level
