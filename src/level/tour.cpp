#include "level/tour.h"

#include <cstddef>
#include <optional>

#include "level/moves.h"

namespace level {

namespace {

// The first of the wanted memories that the search reached, as a search that ends there finds
// it: the earliest move of the earliest place, and of the memories that move touched the first.
std::optional<Reach> firstReached(const SearchResult& found, std::uint32_t wanted) {
  std::optional<Reach> first;
  for (std::size_t k = 0; k < found.reaches.size(); ++k) {
    const Reach& reach = found.reaches[k];
    if ((wanted >> k & 1u) == 0 || reach.from < 0) continue;
    if (!first || reach.from < first->from ||
        (reach.from == first->from && reach.move < first->move))
      first = reach;
  }
  return first;
}

}  // namespace

Tour planTour(Simulator& simulator, Character figure, const SearchResult& everything) {
  const std::vector<Move>& moves = standardMoves();
  const std::size_t memoryCount = simulator.memories().size();
  const auto all = static_cast<std::uint32_t>((1u << memoryCount) - 1u);
  std::uint32_t reachable = 0;
  for (std::size_t k = 0; k < everything.reaches.size(); ++k)
    if (everything.reaches[k].from >= 0) reachable |= 1u << k;
  Tour tour;
  std::uint32_t collected = 0;
  auto note = [&](std::uint32_t touched) {
    for (std::size_t k = 0; k < memoryCount; ++k)
      if ((touched >> k & 1u) != 0 && (collected >> k & 1u) == 0) {
        collected |= 1u << k;
        tour.order.push_back(static_cast<int>(k));
      }
  };
  // Plays the moves on from where the figure is, recording their keys.
  auto walk = [&](const std::vector<int>& path) {
    simulator.recording = true;
    simulator.keys.clear();
    for (int m : path) {
      simulator.touched = 0;
      simulator.run(figure, moves[static_cast<std::size_t>(m)]);
      note(simulator.touched);
    }
    tour.keys.insert(tour.keys.end(), simulator.keys.begin(), simulator.keys.end());
  };
  simulator.recording = true;
  simulator.keys.clear();
  simulator.touched = 0;
  if (!simulator.settle(figure)) return tour;
  note(simulator.touched);
  tour.keys = simulator.keys;
  // A search from the settled figure that ends at the first memory not yet touched goes exactly
  // as far as `everything` went before it reached that memory.
  if (const std::optional<Reach> first = firstReached(everything, reachable & ~collected))
    walk(movesTo(everything, first->from, first->move));
  SearchGoal nextMemory;
  while ((reachable & ~collected) != 0) {
    nextMemory.anyOf = reachable & ~collected;
    const SearchResult found = search(simulator, figure, nextMemory);
    tour.searchSteps += found.steps;
    if (found.stoppedAt < 0) break;
    const Node& last = found.nodes.back();
    walk(movesTo(found, last.parent, last.move));
  }
  tour.complete = collected == all;
  return tour;
}

}  // namespace level
