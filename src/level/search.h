#pragma once

// Where can the figure get to? A breadth-first search over the places where the figure comes to
// rest, trying the standard moves from each, run with the game's own figure and motion code on
// the loaded tile map. Every path it finds is a list of exact key presses per step, so it can be
// played back through the real game and lead to the same places.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "game/player/character.h"
#include "level/figure_driver.h"
#include "level/simulator.h"

namespace level {

struct Node {
  Character figure;  // exactly as the figure came to rest here
  int parent = -1;
  int move = -1;  // the move from the parent that led here
};

// How memory k was first reached: a move from a resting place.
struct Reach {
  int from = -1;  // node index, -1 if never reached
  int move = -1;
};

// When the search ends before it has been everywhere, and what else it looks for.
struct SearchGoal {
  // Ends the search at the first of these memories reached (bit k for memory k).
  std::uint32_t anyOf = 0;
  // Ends the search once every memory and, if there is one, the perch are reached.
  bool untilAllFound = false;
  // Where the love bird sits: the search notes whether the figure can come to rest beside it.
  std::optional<Point> perch;
  // Resting places beyond this many are not searched from.
  std::size_t nodeLimit = 20000;
  // Told the memories reached so far (bit k for memory k) each time one more is reached, on the
  // search's own thread.
  std::function<void(std::uint32_t reached)> onReach;
};

struct SearchResult {
  std::vector<Node> nodes;
  std::vector<Reach> reaches;  // one per memory
  long long steps = 0;
  bool capped = false;
  int stoppedAt = -1;  // the memory of SearchGoal::anyOf that ended the search, if any
  bool perchReached = false;
};

// Resting places closer than half a tile across, on the same floor, count as one.
std::uint64_t placeKey(const Character& figure);

// The love bird is not collected, but its perch should be a place the figure can stand by.
bool standsBeside(const Character& figure, Point perch);

// Breadth-first from a resting figure, played by `driver` on the calling thread and by drivers of
// its own on threads - 1 more. The resting places are expanded on those threads, but taken in
// the order of a search on one thread, so the result is the same.
SearchResult search(FigureDriver& driver, int threads, const Character& start,
                    const SearchGoal& goal = {});
// The same on the simulator's threads.
inline SearchResult search(Simulator& simulator, const Character& start,
                           const SearchGoal& goal = {}) {
  return search(simulator, simulator.threads, start, goal);
}

// The moves from the search's start to a node, then optionally one more.
std::vector<int> movesTo(const SearchResult& result, int node, int lastMove = -1);

}  // namespace level
