#include "editor/cell_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/world/tile_map.h"

namespace {

std::vector<GridCell> line(GridCell from, GridCell to) {
  std::vector<GridCell> cells;
  forEachCellOnLine(from, to, [&cells](GridCell cell) { cells.push_back(cell); });
  return cells;
}

// In every direction: both ends, one cell for each step along the longer axis, each next to the
// one before (sides or corners), none twice.
TEST(CellLine, RunsWithoutGapsFromEndToEnd) {
  const GridCell centre{250, 250};
  const std::vector<GridCell> ends = {{250, 250}, {250, 260}, {240, 250}, {257, 263},
                                      {243, 231}, {260, 251}, {249, 200}, {300, 199}};
  for (const GridCell end : ends)
    for (const auto& [from, to] : {std::pair{centre, end}, std::pair{end, centre}}) {
      const std::vector<GridCell> cells = line(from, to);
      SCOPED_TRACE(testing::Message() << "from " << from.row << ", " << from.column << " to "
                                      << to.row << ", " << to.column);
      ASSERT_FALSE(cells.empty());
      EXPECT_EQ(cells.front(), from);
      EXPECT_EQ(cells.back(), to);
      const auto steps =
          std::max(std::abs(to.row - from.row), std::abs(to.column - from.column)) + 1;
      EXPECT_EQ(static_cast<std::int64_t>(cells.size()), steps);
      for (std::size_t k = 1; k < cells.size(); ++k) {
        EXPECT_LE(std::abs(cells[k].row - cells[k - 1].row), 1);
        EXPECT_LE(std::abs(cells[k].column - cells[k - 1].column), 1);
        EXPECT_FALSE(cells[k] == cells[k - 1]);
      }
    }
}

// Ends far outside the world, as a pointer dragged off the window or a figure flown away gives
// them: only the cells inside are visited, and at once.
TEST(CellLine, VisitsOnlyTheCellsInsideTheWorld) {
  const std::vector<GridCell> row = line({250, -1'000'000'000'000}, {250, 10});
  ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(row.front(), (GridCell{250, 0}));
  EXPECT_EQ(row.back(), (GridCell{250, 10}));

  const std::vector<GridCell> across =
      line({-3'000'000'000, -3'000'000'000}, {3'000'000'000, 3'000'000'000});
  ASSERT_EQ(across.size(), static_cast<std::size_t>(worldSize));
  for (std::size_t k = 0; k < across.size(); ++k)
    EXPECT_EQ(across[k], (GridCell{static_cast<std::int64_t>(k), static_cast<std::int64_t>(k)}));

  EXPECT_TRUE(line({-5, -5}, {-1, 600}).empty());
  EXPECT_TRUE(line({500, 3}, {900, 3}).empty());
}

}  // namespace
