/*
 * Chains searches into one recorded run: each search finds a path to an uncollected memory, and
 * replaying that path moves the figure on and supplies the keys.
 */
#include "level/tour.h"

#include "level/moves.h"
#include "level/search.h"

namespace level {

Tour planTour(Simulator& simulator, Character figure) {
  const std::vector<Move>& moves = standardMoves();
  const auto all = static_cast<std::uint32_t>((1u << simulator.memories().size()) - 1u);
  Tour tour;
  std::uint32_t collected = 0;
  auto note = [&](std::uint32_t touched) {
    for (std::size_t k = 0; k < simulator.memories().size(); ++k)
      if ((touched >> k & 1u) != 0 && (collected >> k & 1u) == 0) {
        collected |= 1u << k;
        tour.order.push_back(static_cast<int>(k));
      }
  };
  simulator.recording = true;
  simulator.keys.clear();
  simulator.touched = 0;
  if (!simulator.settle(figure)) return tour;
  // Memories touched while falling to rest count as collected, so no search is spent on them.
  note(simulator.touched);
  tour.keys = simulator.keys;
  SearchGoal nextMemory;
  while (collected != all) {
    nextMemory.anyOf = all & ~collected;
    const SearchResult found = search(simulator, figure, nextMemory);
    tour.searchSteps += found.steps;
    // The incomplete tour keeps the keys and order gathered so far.
    if (found.stoppedAt < 0) return tour;
    const Node& last = found.nodes.back();
    // Walk the path again from the exact start, recording the keys.
    simulator.recording = true;
    simulator.keys.clear();
    for (int m : movesTo(found, last.parent, last.move)) {
      // Cleared per move so that order follows the moves; within one move, the lower index comes
      // first.
      simulator.touched = 0;
      simulator.run(figure, moves[m]);
      note(simulator.touched);
    }
    tour.keys.insert(tour.keys.end(), simulator.keys.begin(), simulator.keys.end());
  }
  tour.complete = true;
  return tour;
}

}  // namespace level
