#include "editor/cell_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/world/tile_map.h"

namespace {

// Narrows [first, last], the steps of a line whose coordinate at step i is start + slope * i,
// to those at which it lies in the world's rows or columns, 0 to worldSize - 1. The rounding
// below puts a coordinate in the world from half a cell outside it on.
void clipSteps(double start, double slope, double& first, double& last) {
  constexpr double low = -0.5;
  constexpr double high = worldSize - 0.5;
  if (slope == 0.0) {
    if (start < low || start >= high) last = first - 1.0;
    return;
  }
  double enter = (low - start) / slope;
  double leave = (high - start) / slope;
  if (enter > leave) std::swap(enter, leave);
  first = std::max(first, std::ceil(enter));
  last = std::min(last, std::floor(leave));
}

}  // namespace

void forEachCellOnLine(GridCell from, GridCell to, const std::function<void(GridCell)>& visit) {
  const double rowSpan = static_cast<double>(to.row - from.row);
  const double columnSpan = static_cast<double>(to.column - from.column);
  const double steps = std::max(std::abs(rowSpan), std::abs(columnSpan));
  const double rowSlope = steps == 0.0 ? 0.0 : rowSpan / steps;
  const double columnSlope = steps == 0.0 ? 0.0 : columnSpan / steps;
  const auto fromRow = static_cast<double>(from.row);
  const auto fromColumn = static_cast<double>(from.column);
  double first = 0.0;
  double last = steps;
  clipSteps(fromRow, rowSlope, first, last);
  clipSteps(fromColumn, columnSlope, first, last);
  for (double step = first; step <= last; ++step) {
    const GridCell cell{
        static_cast<std::int64_t>(std::floor(fromRow + rowSlope * step + 0.5)),
        static_cast<std::int64_t>(std::floor(fromColumn + columnSlope * step + 0.5))};
    if (cell.row >= 0 && cell.row < worldSize && cell.column >= 0 && cell.column < worldSize)
      visit(cell);
  }
}
