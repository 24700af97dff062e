#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "game/player/character.h"
#include "level/moves.h"
#include "level/search.h"
#include "level/simulator.h"

// The level search as its rule reads, with nothing shared between moves: every move played on
// its own from a fresh copy of the resting figure, the places taken breadth first, on one
// thread. The tests hold the search to it; the benchmarks measure what the search gains on it.
inline level::SearchResult searchMoveByMove(level::Simulator& simulator, const Character& start) {
  const std::vector<level::Move>& moves = level::standardMoves();
  const long long stepsBefore = simulator.steps;
  level::SearchResult result;
  result.reaches.resize(simulator.memories().size());
  result.nodes.push_back({start, -1, -1});
  std::unordered_set<std::uint64_t> seen{level::placeKey(start)};
  for (std::size_t current = 0; current < result.nodes.size(); ++current) {
    for (std::size_t m = 0; m < moves.size(); ++m) {
      Character figure = result.nodes[current].figure;
      simulator.touched = 0;
      const bool rests = simulator.run(figure, moves[m]);
      for (std::size_t k = 0; k < result.reaches.size(); ++k)
        if ((simulator.touched >> k & 1u) != 0 && result.reaches[k].from < 0)
          result.reaches[k] = {static_cast<int>(current), static_cast<int>(m)};
      if (rests && seen.insert(level::placeKey(figure)).second)
        result.nodes.push_back({figure, static_cast<int>(current), static_cast<int>(m)});
    }
  }
  result.steps = simulator.steps - stepsBefore;
  return result;
}
