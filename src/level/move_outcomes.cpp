/*
 * Plays a list of moves from one resting figure, grouped by held keys so that the shared steps are
 * simulated once, and returns the outcomes in the order of the list.
 */
#include "level/move_outcomes.h"

#include <algorithm>

namespace level {

std::vector<MoveOutcome> playMoves(FigureDriver& driver, const Character& from,
                                   const std::vector<Move>& moves) {
  std::vector<MoveOutcome> outcomes(moves.size());
  std::vector<bool> played(moves.size(), false);
  std::vector<std::size_t> group;
  for (std::size_t first = 0; first < moves.size(); ++first) {
    if (played[first]) continue;
    const std::uint8_t held = moves[first].heldKeys();
    group.clear();
    for (std::size_t m = first; m < moves.size(); ++m)
      if (!played[m] && moves[m].heldKeys() == held) {
        group.push_back(m);
        played[m] = true;
      }
    // The held figure can only go forward, so shorter moves branch off first: for 8 and 40 steps,
    // the second needs just 32 more.
    std::stable_sort(group.begin(), group.end(),
                     [&](std::size_t a, std::size_t b) { return moves[a].steps < moves[b].steps; });

    Character figure = from;
    driver.touched = 0;
    int heldSteps = 0;
    for (const std::size_t m : group) {
      for (; heldSteps < moves[m].steps; ++heldSteps) driver.step(figure, held);
      const std::uint32_t touchedWhileHeld = driver.touched;
      MoveOutcome& outcome = outcomes[m];
      outcome.figure = figure;
      outcome.rests = driver.finish(outcome.figure, moves[m]);
      outcome.touched = driver.touched;
      // Drops what the copy touched in its own jump and settling, which the longer moves never
      // did.
      driver.touched = touchedWhileHeld;
    }
  }
  return outcomes;
}

}  // namespace level
