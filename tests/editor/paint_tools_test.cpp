#include "editor/paint_tools.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "editor_fixture.h"
#include "game/controls.h"

namespace {

using Cell = MapCell;

// The figure stays at (808, 4808), where the window's centre (400, 300) points at row 301,
// column 50; every 32 pixels right is a column more, every 32 down a row less.
constexpr int figureX = 808;
constexpr int figureY = 4808;

MousePosition over(int row, int column) {
  return {400 + 32 * (column - 50), 300 - 32 * (row - 301)};
}

class PaintTools : public EditorTest {
 protected:
  PaintTools() { gameState.editorBrush = Rock; }

  void step() { editorStep(figureX, figureY, figureX, figureY); }
  void stepAt(int row, int column) {
    game.platform.mouse = over(row, column);
    step();
  }
  void hold(int button) { game.platform.buttons.insert(button); }
  void letGo() {
    game.platform.buttons.clear();
    step();
  }
  void undo() {
    game.platform.press(key::LeftControl);
    game.platform.press(key::Z);
    step();
    game.platform.release(key::Z);
    game.platform.release(key::LeftControl);
    step();
  }

  // The Control key given held while the button drags from one cell to the other.
  void dragWithControl(int control, int button, GridCell from, GridCell to) {
    game.platform.press(control);
    hold(button);
    stepAt(static_cast<int>(from.row), static_cast<int>(from.column));
    game.platform.buttons.clear();
    stepAt(static_cast<int>(to.row), static_cast<int>(to.column));
    game.platform.release(control);
  }

  // Ctrl+Shift and a drag of the left button from one cell to another, then Ctrl+C; Control
  // stays down.
  void selectAndCopy(GridCell from, GridCell to) {
    game.platform.press(key::LeftControl);
    game.platform.press(key::LeftShift);
    hold(mouse::Left);
    stepAt(static_cast<int>(from.row), static_cast<int>(from.column));
    stepAt(static_cast<int>(to.row), static_cast<int>(to.column));
    game.platform.buttons.clear();
    step();
    game.platform.release(key::LeftShift);
    game.platform.press(key::C);
    step();
    game.platform.release(key::C);
    step();
  }

  // The cells that are not empty.
  std::set<Cell> painted() const {
    std::set<Cell> cells;
    for (int row = 0; row < worldSize; ++row)
      for (int column = 0; column < worldSize; ++column)
        if (cell(row, column) != Empty) cells.insert({row, column, cell(row, column)});
    return cells;
  }
};

std::set<Cell> rectangle(int firstRow, int lastRow, int firstColumn, int lastColumn,
                         std::int32_t code) {
  std::set<Cell> cells;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column)
      cells.insert({row, column, code});
  return cells;
}

TEST_F(PaintTools, AStrokeInThreeJumpsPaintsEveryCellOfTheRowAndUndoesWhole) {
  hold(mouse::Left);
  stepAt(301, 50);
  stepAt(301, 57);
  stepAt(301, 61);
  stepAt(301, 70);
  letGo();
  EXPECT_EQ(painted(), rectangle(301, 301, 50, 70, Rock));
  undo();
  EXPECT_TRUE(painted().empty());
}

TEST_F(PaintTools, ADiagonalStrokeLeavesNoGapAndAWideOneCoversItsBand) {
  hold(mouse::Left);
  stepAt(301, 50);
  stepAt(305, 54);
  letGo();
  EXPECT_EQ(
      painted(),
      (std::set<Cell>{
          {301, 50, Rock}, {302, 51, Rock}, {303, 52, Rock}, {304, 53, Rock}, {305, 54, Rock}}));
  undo();
  game.platform.press(key::A);
  hold(mouse::Right);
  gameState.tileMap.assign(gameState.tileMap.size(), Block);
  stepAt(290, 50);
  stepAt(290, 60);
  letGo();
  std::set<Cell> kept;
  for (const Cell& cell : painted())
    if (cell.row >= 289 && cell.row <= 291 && cell.column >= 49 && cell.column <= 61)
      kept.insert(cell);
  EXPECT_TRUE(kept.empty()) << "a band three cells high erased from column 49 to 61";
  EXPECT_EQ(cell(288, 55), Block);
  EXPECT_EQ(cell(290, 62), Block);
}

// Pressed and let go between two frames: the next event pass reports it, and its cell is painted
// as one step of the history.
TEST_F(PaintTools, AClickBetweenTwoFramesPaintsItsCell) {
  game.platform.mouse = over(310, 44);
  game.platform.pendingClicks = {mouse::Left};
  game.platform.pollEvents();
  step();
  game.platform.pollEvents();
  step();
  EXPECT_EQ(painted(), (std::set<Cell>{{310, 44, Rock}}));
  undo();
  EXPECT_TRUE(painted().empty());
}

TEST_F(PaintTools, ShiftAndAClickPaintAStraightLineFromTheLastPaintedCell) {
  hold(mouse::Left);
  stepAt(301, 50);
  letGo();
  game.platform.press(key::LeftShift);
  hold(mouse::Left);
  stepAt(297, 58);
  letGo();
  game.platform.release(key::LeftShift);
  std::set<Cell> line = {{301, 50, Rock}, {301, 51, Rock}, {300, 52, Rock},
                         {300, 53, Rock}, {299, 54, Rock}, {299, 55, Rock},
                         {298, 56, Rock}, {298, 57, Rock}, {297, 58, Rock}};
  EXPECT_EQ(painted(), line);
  // One step back takes the line and leaves the first stroke.
  undo();
  EXPECT_EQ(painted(), (std::set<Cell>{{301, 50, Rock}}));
}

TEST_F(PaintTools, ControlAndADragFillTheRectangleWithWhatTheButtonPaints) {
  game.platform.press(key::LeftControl);
  hold(mouse::Middle);
  stepAt(305, 60);
  stepAt(300, 58);
  EXPECT_TRUE(painted().empty()) << "nothing is painted before the release";
  stepAt(302, 55);
  game.platform.buttons.clear();
  stepAt(302, 55);
  game.platform.release(key::LeftControl);
  EXPECT_EQ(painted(), rectangle(302, 305, 55, 60, RockB));

  // The right button erases a rectangle, also one that reaches past the world's edge.
  dragWithControl(key::RightControl, mouse::Right, {304, 57}, {400, 0});
  std::set<Cell> left = rectangle(302, 305, 58, 60, RockB);
  left.insert({302, 57, RockB});
  left.insert({303, 57, RockB});
  left.insert({302, 55, RockB});
  left.insert({303, 55, RockB});
  left.insert({302, 56, RockB});
  left.insert({303, 56, RockB});
  EXPECT_EQ(painted(), left);
  undo();
  EXPECT_EQ(painted(), rectangle(302, 305, 55, 60, RockB));
  undo();
  EXPECT_TRUE(painted().empty());
}

TEST_F(PaintTools, ASelectionIsCopiedAndPastedWithItsTopLeftAtThePointer) {
  // A small room: a floor of block and one rock above its left end.
  for (int column = 50; column <= 53; ++column)
    gameState.tileMap[static_cast<std::size_t>(300 * worldSize + column)] = Block;
  gameState.tileMap[static_cast<std::size_t>(301 * worldSize + 50)] = Rock;
  const std::set<Cell> room = painted();

  selectAndCopy({301, 50}, {300, 53});
  EXPECT_EQ(painted(), room) << "selecting paints nothing";
  // The copy's empty cells are pasted too.
  gameState.tileMap[static_cast<std::size_t>(311 * worldSize + 71)] = Rock;
  const std::set<Cell> before = painted();
  game.platform.mouse = over(311, 70);
  game.platform.press(key::V);
  step();
  stepAt(320, 80);
  game.platform.release(key::V);
  game.platform.release(key::LeftControl);
  step();

  std::set<Cell> pasted = room;
  for (int column = 70; column <= 73; ++column) pasted.insert({310, column, Block});
  pasted.insert({311, 70, Rock});
  EXPECT_EQ(painted(), pasted) << "pasted once for the press, however long it is held";
  undo();
  EXPECT_EQ(painted(), before);
}

TEST_F(PaintTools, APasteAtTheWorldsEdgeKeepsToTheEditableCells) {
  gameState.tileMap.assign(gameState.tileMap.size(), Block);
  selectAndCopy({301, 50}, {299, 52});
  gameState.tileMap.assign(gameState.tileMap.size(), Empty);
  // Columns 1 to 3 of rows 1 and 0: row 0 is not edited.
  gameState.player.x = 16.0;
  gameState.player.y = 0.0;
  game.platform.mouse = {400 - 16, 300 - 16};
  game.platform.press(key::V);
  editorStep(16, 0, 16.0, 0.0);
  game.platform.release(key::V);
  EXPECT_EQ(painted(), rectangle(1, 1, 1, 2, Block));
}

TEST_F(PaintTools, PPicksTheTileUnderThePointerAsTheBrush) {
  for (const std::int32_t code : {BlockBigB, Block, Empty, RockB}) {
    gameState.tileMap[static_cast<std::size_t>(303 * worldSize + 52)] = code;
    game.platform.press(key::P);
    stepAt(303, 52);
    game.platform.release(key::P);
    EXPECT_EQ(gameState.editorBrush, code);
  }
  // Picked, a background tile paints as it is.
  hold(mouse::Left);
  stepAt(200, 200);
  letGo();
  EXPECT_EQ(cell(200, 200), RockB);
}

TEST_F(PaintTools, WithEHeldOnceTheBackgroundBrushPaintsOnlyEmptyCells) {
  gameState.editorBrush = Block;
  for (int column = 52; column <= 54; ++column)
    gameState.tileMap[static_cast<std::size_t>(300 * worldSize + column)] = Rock;
  game.platform.press(key::E);
  step();
  game.platform.release(key::E);
  step();
  dragWithControl(key::LeftControl, mouse::Middle, {302, 50}, {299, 56});
  std::set<Cell> expected = rectangle(299, 302, 50, 56, BlockB);
  for (int column = 52; column <= 54; ++column) {
    expected.erase({300, column, BlockB});
    expected.insert({300, column, Rock});
  }
  EXPECT_EQ(painted(), expected);
  // The solid brush and erasing still paint over anything.
  hold(mouse::Left);
  stepAt(300, 53);
  letGo();
  EXPECT_EQ(cell(300, 53), Block);
  // E again ends it.
  game.platform.press(key::E);
  step();
  game.platform.release(key::E);
  hold(mouse::Middle);
  stepAt(300, 52);
  letGo();
  EXPECT_EQ(cell(300, 52), BlockB);
}

}  // namespace
