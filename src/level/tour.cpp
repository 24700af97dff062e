#include "level/tour.h"

#include <cstddef>

#include "level/moves.h"

namespace level {

Tour planTour(FigureDriver& driver, int threads, Character figure, const MemoriesToSeek& seek) {
  const std::vector<Move>& moves = standardMoves();
  const std::size_t memoryCount = driver.memories().size();
  const auto all = static_cast<std::uint32_t>((1u << memoryCount) - 1u);
  Tour tour;
  std::uint32_t collected = 0;
  auto note = [&](std::uint32_t touched) {
    for (std::size_t k = 0; k < memoryCount; ++k)
      if ((touched >> k & 1u) != 0 && (collected >> k & 1u) == 0) {
        collected |= 1u << k;
        tour.order.push_back(static_cast<int>(k));
      }
  };
  driver.recording = true;
  driver.keys.clear();
  driver.touched = 0;
  if (!driver.settle(figure)) return tour;
  note(driver.touched);
  tour.keys = driver.keys;
  SearchGoal nextMemory;
  while (collected != all) {
    nextMemory.anyOf = seek(all & ~collected) & all & ~collected;
    if (nextMemory.anyOf == 0) break;
    const SearchResult found = search(driver, threads, figure, nextMemory);
    tour.searchSteps += found.steps;
    if (found.stoppedAt < 0) break;
    const Node& last = found.nodes.back();
    // Walk the path again from the exact start, recording the keys.
    driver.recording = true;
    driver.keys.clear();
    for (int m : movesTo(found, last.parent, last.move)) {
      driver.touched = 0;
      driver.run(figure, moves[static_cast<std::size_t>(m)]);
      note(driver.touched);
    }
    tour.keys.insert(tour.keys.end(), driver.keys.begin(), driver.keys.end());
  }
  tour.complete = collected == all;
  return tour;
}

}  // namespace level
