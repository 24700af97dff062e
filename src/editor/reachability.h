#pragma once

#include "level/cell_map.h"
#include "level/verdict.h"

// What the level search found in the edited world: whether it can be finished, and where the
// figure can get to from the start.
struct Reachability {
  level::Verdict verdict;
  // Every cell that the figure's box overlaps at some step of some run from the start: the
  // resting places and the space between them.
  level::CellMap reachableCells;
  // The cells that the figure's box covers where it comes to rest.
  level::CellMap restingCells;
};
