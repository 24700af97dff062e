#pragma once

#include <functional>

#include "editor/editor_view.h"

// Visits the cells of the straight line from one cell to another, both ends included, in order:
// one cell for each step along the longer axis, the other axis rounded, so that the line has no
// gaps and no corners doubled. Only the cells inside the world are visited, however far outside
// it the ends lie.
void forEachCellOnLine(GridCell from, GridCell to, const std::function<void(GridCell)>& visit);
