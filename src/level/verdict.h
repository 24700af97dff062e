#pragma once

// Can the world be finished? One run from the start must collect all ten memories. The check
// searches every place the figure can come to rest from the start, then plans the best run it
// can find through the memories from there; the editor's live check and tools/check_level both
// run it and say its verdict in the same words. Memories are numbered 1 to 10 in those words,
// as the editor's keys F1 to F10 place them.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/player/character.h"
#include "level/cell_map.h"
#include "level/figure_driver.h"
#include "level/search.h"
#include "level/simulator.h"
#include "level/tour.h"

namespace level {

// The check's findings in short, as the editor's live check hands them back.
struct Verdict {
  // The figure comes to rest at the start; when it does not, nothing can be reached.
  bool settles = false;
  // Memory k can be touched on some run from the start.
  std::array<bool, 10> reachable{};
  // The best run found touches memory k.
  std::array<bool, 10> collected{};
  // The figure can come to rest beside the love bird.
  bool perchReached = false;
  // There is a place beside the love bird to stand on, reached or not.
  bool roomBesideBird = false;
  // The search stopped at its limit of resting places, so more may be reachable than it says.
  bool capped = false;
  std::uint32_t restingPlaces = 0;

  int collectedCount() const;
  // One run collects all ten.
  bool finishable() const { return collectedCount() == static_cast<int>(collected.size()); }

  bool operator==(const Verdict& other) const = default;
};

struct LevelCheck {
  // Every resting place from the settled start; nothing when the figure never comes to rest.
  SearchResult everything;
  // The best run found, from the start as given.
  Tour tour;
  Verdict verdict;
};

// Checks the game's world, which `simulator` has set up for the search, from the figure as it
// starts (it falls from there to rest first), with the love bird sitting at `perch`. The run is
// planned on threads of its own beside the search, each on the simulator's count of threads,
// and takes as long again as the search, so that the verdict comes about when the run is
// planned. With `covered`, every cell the figure's box overlaps in the search, from its fall at
// the start on, is added to it.
LevelCheck checkLevel(Simulator& simulator, const Character& start, Point perch,
                      CellMap* covered = nullptr);

// "can be finished: one run collects all 10 memories", or "cannot be finished: the best run
// found collects N of 10 memories".
std::string verdictHeadline(const Verdict& verdict);
// What keeps the world from being finished, and what is wrong with the love bird, each in a few
// words: "it misses memories 3 and 7", "memory 7 cannot be reached at all", "love bird: nowhere
// to stand beside it"; none when all is well.
std::vector<std::string> verdictDetails(const Verdict& verdict);
// The headline and the details in one line, parted by "; ".
std::string verdictLine(const Verdict& verdict);

// Memories by their numbers, in the order given: "memory 3", "memories 3 and 7", "memories 1, 2
// and 5".
std::string memoriesText(const std::vector<int>& numbers);

}  // namespace level
