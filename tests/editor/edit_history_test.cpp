#include "editor/edit_history.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Cells as (cell, before, after), for comparing whole edits.
std::vector<std::vector<std::int64_t>> cellsOf(const Edit& edit) {
  // Nested vectors compare by value and in order, so the tests also fix the order in which an edit
  // lists its cells.
  std::vector<std::vector<std::int64_t>> cells;
  for (const CellChange& change : edit.cells)
    cells.push_back({static_cast<std::int64_t>(change.cell), change.before, change.after});
  return cells;
}

// Cell 10 goes from 0 to 4 and then from 4 to 5, which must merge into 0 to 5 and keep its place
// before cell 11.
TEST(EditHistory, AStrokeIsOneEditWithEachCellsFirstBeforeAndLastAfter) {
  EditHistory history;
  history.noteCell(10, 0, 4);
  history.noteCell(11, 6, 4);
  history.noteCell(10, 4, 5);  // the same cell again, later in the stroke
  history.closeEdit();

  const Edit* undone = history.undo();
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(cellsOf(*undone), (std::vector<std::vector<std::int64_t>>{{10, 0, 5}, {11, 6, 4}}));
  // A second edit here would mean that the stroke had been split.
  EXPECT_EQ(history.undo(), nullptr);

  const Edit* redone = history.redo();
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(cellsOf(*redone), (std::vector<std::vector<std::int64_t>>{{10, 0, 5}, {11, 6, 4}}));
  EXPECT_EQ(history.redo(), nullptr);
}

TEST(EditHistory, APlacementHeldOverManyStepsIsOneEditFromWhereItWasToWhereItEnded) {
  EditHistory history;
  history.notePlacement(3, 100.0, 200.0, 110.0, 210.0);
  history.notePlacement(3, 110.0, 210.0, 120.0, 230.0);
  history.notePlacement(10, 5.0, 6.0, 16.0, 32.0);
  history.closeEdit();

  const Edit* undone = history.undo();
  ASSERT_NE(undone, nullptr);
  // Stops the test before the indexing below could read past the end.
  ASSERT_EQ(undone->placements.size(), 2u);
  const PlacementChange& memory = undone->placements[0];
  EXPECT_EQ(memory.placed, 3);
  EXPECT_EQ(memory.beforeX, 100.0);
  EXPECT_EQ(memory.beforeY, 200.0);
  EXPECT_EQ(memory.afterX, 120.0);
  EXPECT_EQ(memory.afterY, 230.0);
  EXPECT_EQ(undone->placements[1].placed, 10);
}

TEST(EditHistory, EditsThatEndWhereTheyBeganAreNotKept) {
  EditHistory history;
  history.noteCell(7, 0, 4);
  history.closeEdit();
  // Painted and erased within one stroke; a placing key held without moving the pointer.
  history.noteCell(8, 0, 6);
  history.noteCell(8, 6, 0);
  history.notePlacement(2, 1.0, 1.0, 1.0, 1.0);
  // Cell 8 ends at the 0 it started from and the placement stays at 1, 1, so nothing is left to
  // keep and undo reaches the edit of cell 7.
  history.closeEdit();

  const Edit* undone = history.undo();
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(cellsOf(*undone), (std::vector<std::vector<std::int64_t>>{{7, 0, 4}}));
}

TEST(EditHistory, UndoTakesBackTheEditStillOpen) {
  EditHistory history;
  history.noteCell(1, 0, 4);
  history.closeEdit();
  history.noteCell(2, 0, 4);  // a stroke whose button is still down

  // There was no closeEdit for cell 2, yet undo must hand it back ahead of the closed edit of cell
  // 1.
  const Edit* undone = history.undo();
  ASSERT_NE(undone, nullptr);
  EXPECT_EQ(cellsOf(*undone), (std::vector<std::vector<std::int64_t>>{{2, 0, 4}}));
  EXPECT_EQ(cellsOf(*history.undo()), (std::vector<std::vector<std::int64_t>>{{1, 0, 4}}));
}

TEST(EditHistory, ANewEditDropsWhatWasUndone) {
  EditHistory history;
  for (std::size_t cell = 1; cell <= 3; ++cell) {
    history.noteCell(cell, 0, 4);
    history.closeEdit();
  }
  history.undo();
  history.undo();
  // Only edit 1 is still in force here, so this change replaces the undone edits 2 and 3 and
  // leaves 9 and 1 to undo.
  history.noteCell(9, 0, 5);
  history.closeEdit();

  EXPECT_EQ(history.redo(), nullptr);
  EXPECT_EQ(cellsOf(*history.undo()), (std::vector<std::vector<std::int64_t>>{{9, 0, 5}}));
  EXPECT_EQ(cellsOf(*history.undo()), (std::vector<std::vector<std::int64_t>>{{1, 0, 4}}));
  EXPECT_EQ(history.undo(), nullptr);
}

TEST(EditHistory, KeepsItsCapacityOfEditsAndLetsTheOldestGo) {
  static_assert(EditHistory::capacity >= 200);
  EditHistory history;
  const std::size_t made = EditHistory::capacity + 5;
  for (std::size_t k = 0; k < made; ++k) {
    history.noteCell(k, 0, 4);
    history.closeEdit();
  }
  std::size_t undone = 0;
  std::size_t lastCell = 0;
  // Edit k changes cell k, so the last cell seen names the oldest edit kept.
  while (const Edit* edit = history.undo()) {
    lastCell = edit->cells.front().cell;
    ++undone;
  }
  EXPECT_EQ(undone, EditHistory::capacity);
  EXPECT_EQ(lastCell, 5u);  // edits 0 to 4 were let go
}

// Pastes of the whole world, each changing every cell: the history keeps as many of the newest
// as its budget holds, lets the oldest go, and stays within the budget however many are made;
// an edit undone and then replaced by a new one no longer counts.
TEST(EditHistory, KeepsItsEditsWithinTheByteBudgetLettingTheOldestGo) {
  constexpr std::size_t cells = 500 * 500;
  EditHistory history;
  for (int paste = 0; paste < 24; ++paste) {
    for (std::size_t cell = 0; cell < cells; ++cell)
      history.noteCell(cell, paste, static_cast<std::int32_t>(paste + 1));
    history.closeEdit();
    EXPECT_LE(history.bytesKept(), EditHistory::byteBudget) << "paste " << paste;
  }
  const std::size_t oneEdit = sizeof(Edit) + cells * sizeof(CellChange);
  const std::size_t fit = EditHistory::byteBudget / oneEdit;
  ASSERT_GE(fit, 2u);
  EXPECT_EQ(history.bytesKept(), fit * oneEdit);
  std::size_t undone = 0;
  std::int32_t oldestBefore = 0;
  while (const Edit* edit = history.undo()) {
    oldestBefore = edit->cells.front().before;
    ++undone;
  }
  EXPECT_EQ(undone, fit);
  EXPECT_EQ(oldestBefore, static_cast<std::int32_t>(24 - fit));

  // All undone, a new edit drops them all.
  history.noteCell(3, 0, 4);
  history.closeEdit();
  EXPECT_EQ(history.bytesKept(), sizeof(Edit) + sizeof(CellChange));
}

TEST(EditHistory, TheRevisionMovesWithEveryChangeAndNotWithoutOne) {
  EditHistory history;
  const std::uint64_t start = history.revision();
  history.noteCell(1, 4, 4);
  history.notePlacement(0, 1.0, 2.0, 1.0, 2.0);
  EXPECT_EQ(history.revision(), start);
  EXPECT_EQ(history.undo(), nullptr);
  EXPECT_EQ(history.revision(), start);

  history.noteCell(1, 0, 4);
  const std::uint64_t painted = history.revision();
  // The checks ask for a different number, not a larger one, so they fix neither the direction nor
  // the size of the step.
  EXPECT_NE(painted, start);
  history.undo();
  const std::uint64_t undone = history.revision();
  EXPECT_NE(undone, painted);
  history.redo();
  EXPECT_NE(history.revision(), undone);
}

// What undo and redo say they took back or put back.
TEST(EditHistory, NamesEachEditByWhatMadeItAndWhatItPlaced) {
  const auto cells = [](std::size_t count) {
    std::vector<CellChange> changes;
    for (std::size_t k = 0; k < count; ++k) changes.push_back({k, 0, 4});
    return changes;
  };
  const auto placed = [](const std::vector<int>& objects) {
    std::vector<PlacementChange> changes;
    changes.reserve(objects.size());
    for (const int object : objects) changes.push_back({object, 0.0, 0.0, 1.0, 1.0});
    return changes;
  };
  const struct {
    Edit edit;
    const char* text = "";
  } cases[] = {
      {{cells(38), {}, "", 0}, "stroke of 38 cells"},
      {{cells(1), {}, "", 0}, "stroke of 1 cell"},
      {{cells(40), {}, "rectangle", 0}, "rectangle of 40 cells"},
      {{{}, placed({2}), "", 0}, "memory 3"},
      {{{}, placed({loveBirdPlacement}), "", 0}, "love bird"},
      {{cells(5), placed({4, loveBirdPlacement, 2}), "line", 0},
       "line of 5 cells, memories 3 and 5, love bird"},
  };
  for (const auto& c : cases) EXPECT_EQ(editText(c.edit), c.text);
}

// A stroke that began as a line stays a line; a name given to an edit that changed nothing is
// gone with it.
TEST(EditHistory, KeepsTheFirstNameOfAnEditAndNoneOfOneThatChangedNothing) {
  EditHistory history;
  history.nameEdit("line");
  history.noteCell(1, 0, 4);
  history.nameEdit("stroke");
  history.noteCell(2, 0, 4);
  history.closeEdit();
  history.nameEdit("rectangle");
  history.closeEdit();
  history.noteCell(3, 0, 4);
  history.closeEdit();

  const Edit* last = history.undo();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(editText(*last), "stroke of 1 cell");
  const Edit* first = history.undo();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(editText(*first), "line of 2 cells");
}

}  // namespace
