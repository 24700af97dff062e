#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_fixture.h"
#include "keyboard_layouts.h"

namespace {

// A value that no button paints, so every cell the editor writes shows up.
constexpr std::int32_t untouched = 9;

using Cell = MapCell;

// Walks the whole map row by row, so the result is already in the order that Cell sorts by.
std::vector<Cell> changedCells() {
  std::vector<Cell> changed;
  for (int row = 0; row < worldSize; ++row)
    for (int column = 0; column < worldSize; ++column) {
      const std::int32_t code =
          gameState.tileMap[static_cast<std::size_t>(row * worldSize + column)];
      if (code != untouched) changed.push_back({row, column, code});
    }
  return changed;
}

// Both ends are included: rows 300 to 302 and columns 49 to 51 give nine cells, listed row by row.
std::vector<Cell> block(int firstRow, int lastRow, int firstColumn, int lastColumn,
                        std::int32_t code) {
  std::vector<Cell> cells;
  for (int row = firstRow; row <= lastRow; ++row)
    for (int column = firstColumn; column <= lastColumn; ++column)
      cells.push_back({row, column, code});
  return cells;
}

struct PaintCase {
  std::string name;
  int brush;
  std::set<int> buttons;
  bool wide;  // 'A' held
  // The figure's position; the cursor point is px + mouse.x / 2 - 200 and py - mouse.y / 2 + 150,
  // with both halvings truncating toward zero.
  int px;
  int py;
  MousePosition mouse;
  std::vector<Cell> expected;
};

// With the mouse at the window's centre (400, 300) the cursor point is the player's position,
// so the cursor cell is column px / 16 and row py / 16 + 1: the player at (808, 4808) points at
// row 301, column 50.
const MousePosition centre{400, 300};

// The edges are not treated alike. A cursor in row 0 or column 0 paints nothing, but a wide brush
// centred on row 1 or column 1 does write row 0 or column 0. At the far side the block is cut off:
// at y 7976 the cursor is in row 7976 / 16 + 1 = 499, the last one, so rows 498 and 499 are
// painted. The cases at the ends of int need arithmetic that does not wrap back into the map.
const PaintCase paintCases[] = {
    {"LeftPaintsTheBrush", Rock, {mouse::Left}, false, 808, 4808, centre, {{301, 50, Rock}}},
    {"RightWinsOverLeft",
     Rock,
     {mouse::Left, mouse::Right},
     false,
     808,
     4808,
     centre,
     {{301, 50, Empty}}},
    {"MiddleWinsOverLeft",
     Block,
     {mouse::Left, mouse::Middle},
     false,
     808,
     4808,
     centre,
     {{301, 50, BlockB}}},
    {"RightWinsOverMiddle",
     BlockBig,
     {mouse::Middle, mouse::Right},
     false,
     808,
     4808,
     centre,
     {{301, 50, Empty}}},
    {"MiddlePaintsTheCounterpartOfBlockBig",
     BlockBig,
     {mouse::Middle},
     false,
     808,
     4808,
     centre,
     {{301, 50, BlockBigB}}},
    {"MiddlePaintsTheCounterpartOfRock",
     Rock,
     {mouse::Middle},
     false,
     808,
     4808,
     centre,
     {{301, 50, RockB}}},
    {"MiddleWithTheEmptyBrushPaintsEmpty",
     Empty,
     {mouse::Middle},
     false,
     808,
     4808,
     centre,
     {{301, 50, Empty}}},
    {"NoButtonPaintsNothing", Rock, {}, true, 808, 4808, centre, {}},
    {"WideBrushPaintsTheBlockAround",
     Block,
     {mouse::Left},
     true,
     808,
     4808,
     centre,
     block(300, 302, 49, 51, Block)},
    {"WideBrushInTheTopRowPaintsSixCells",
     Block,
     {mouse::Left},
     true,
     808,
     7976,
     centre,
     block(498, 499, 49, 51, Block)},
    {"WideBrushInTheLastColumnPaintsSixCells",
     Block,
     {mouse::Left},
     true,
     7992,
     4808,
     centre,
     block(300, 302, 498, 499, Block)},
    {"WideBrushInTheTopCornerPaintsFourCells",
     Block,
     {mouse::Left},
     true,
     7992,
     7976,
     centre,
     block(498, 499, 498, 499, Block)},
    {"WideBrushInColumnOneWritesColumnZero",
     Block,
     {mouse::Left},
     true,
     24,
     4808,
     centre,
     block(300, 302, 0, 2, Block)},
    {"WideBrushInRowOneWritesRowZero",
     Block,
     {mouse::Left},
     true,
     808,
     8,
     centre,
     block(0, 2, 49, 51, Block)},
    // py - my / 2 + 150 = -5: the division truncates toward zero, so the row is 1.
    {"CursorOverRowZeroPaintsRowOne",
     Rock,
     {mouse::Left},
     false,
     808,
     0,
     {400, 310},
     {{1, 50, Rock}}},
    // py - my / 2 + 150 = -16 gives row 0.
    {"CursorBelowRowZeroPaintsNothing", Rock, {mouse::Left}, true, 808, 0, {400, 332}, {}},
    {"CursorOverColumnZeroPaintsNothing", Rock, {mouse::Left}, true, 8, 4808, centre, {}},
    {"CursorPastTheTopRowPaintsNothing", Rock, {mouse::Left}, true, 808, 7984, centre, {}},
    {"CursorPastTheLastColumnPaintsNothing", Rock, {mouse::Left}, true, 8000, 4808, centre, {}},
    // mx / 2 = -1, not -2: the cursor point is 217 - 1 - 200 = 16, column 1.
    {"MouseLeftOfTheWindowTruncatesTowardZero",
     Rock,
     {mouse::Left},
     false,
     217,
     4808,
     {-3, 300},
     {{301, 1, Rock}}},
    // my / 2 = 149: the cursor point is 4799 - 149 + 150 = 4800, row 301.
    {"HalfMousePixelsAreDropped",
     Rock,
     {mouse::Left},
     false,
     808,
     4799,
     {400, 299},
     {{301, 50, Rock}}},
    {"FarRightAndUpPaintsNothing",
     Rock,
     {mouse::Left},
     true,
     INT_MAX,
     INT_MAX,
     {INT_MAX, INT_MIN},
     {}},
    {"FarLeftAndDownPaintsNothing",
     Rock,
     {mouse::Left},
     true,
     INT_MIN,
     INT_MIN,
     {INT_MIN, INT_MAX},
     {}},
};

void PrintTo(const PaintCase& paint, std::ostream* out) {
  *out << paint.name;
}

class EditorPaint : public EditorTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(EditorPaint, PaintsExactlyTheExpectedCells) {
  const PaintCase& paint = GetParam();
  // Starting from a filled map also shows cells painted Empty, which an empty map would hide.
  gameState.tileMap.assign(worldSize * worldSize, untouched);
  gameState.editorBrush = paint.brush;
  game.platform.buttons = paint.buttons;
  if (paint.wide) game.platform.press(key::A);
  game.platform.mouse = paint.mouse;

  editorStep(paint.px, paint.py, paint.px, paint.py);

  // The parameter is const, so a copy is sorted; a case may then list its cells in any order.
  std::vector<Cell> expected = paint.expected;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(changedCells(), expected);
  // The middle and right buttons paint another code for the moment and must leave the chosen brush
  // as it was.
  EXPECT_EQ(gameState.editorBrush, paint.brush);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorPaint, ::testing::ValuesIn(paintCases),
                         [](const auto& info) { return info.param.name; });

struct BrushCase {
  std::string name;
  // Digits held together in the same step; an empty set must leave the brush alone.
  std::set<int> digits;
  int expected;
};

// Starting from BlockBig; of several digit keys the highest wins.
const BrushCase brushCases[] = {
    {"None", {}, BlockBig},
    {"Zero", {0}, Empty},
    {"One", {1}, Block},
    {"Two", {2}, BlockBig},
    {"Three", {3}, Rock},
    {"ZeroAndOne", {0, 1}, Block},
    {"ZeroAndThree", {0, 3}, Rock},
    {"OneAndTwo", {1, 2}, BlockBig},
    {"All", {0, 1, 2, 3}, Rock},
};

void PrintTo(const BrushCase& brush, std::ostream* out) {
  *out << brush.name;
}

class EditorBrush : public EditorTest, public ::testing::WithParamInterface<BrushCase> {};

TEST_P(EditorBrush, DigitKeysChooseTheBrush) {
  gameState.editorBrush = BlockBig;
  // The digit keys have consecutive codes, so adding the digit to Digit0 gives its key.
  for (const int digit : GetParam().digits) game.platform.press(key::Digit0 + digit);

  editorStep(808, 4808, 808.0, 4808.0);

  EXPECT_EQ(gameState.editorBrush, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorBrush, ::testing::ValuesIn(brushCases),
                         [](const auto& info) { return info.param.name; });

// On a French keyboard A is where a US keyboard has Q, and the digit row prints symbols without
// Shift: its keys, which carry the digits, still choose the brush.
TEST_F(EditorTest, OnAFrenchKeyboardTheKeysLabelledAAndTheDigitsEdit) {
  gameState.tileMap.assign(worldSize * worldSize, untouched);
  game.platform.layout = layouts::learn(layouts::french);
  game.platform.mouse = centre;
  // Positions name keys by their US labels, so this is the key where a US keyboard has 3.
  game.platform.positions = {'3'};
  editorStep(808, 4808, 808.0, 4808.0);
  EXPECT_EQ(gameState.editorBrush, Rock);

  game.platform.buttons = {mouse::Left};
  // This key is labelled Q on a French keyboard, so the brush stays narrow and paints one cell.
  game.platform.positions = {'A'};
  editorStep(808, 4808, 808.0, 4808.0);
  EXPECT_EQ(changedCells(), (std::vector<Cell>{{301, 50, Rock}}));

  // This key is labelled A there, so the brush turns wide. The cell painted before lies inside the
  // block, and the list therefore holds just these nine.
  game.platform.positions = {'Q'};
  editorStep(808, 4808, 808.0, 4808.0);
  EXPECT_EQ(changedCells(), block(300, 302, 49, 51, Rock));
}

TEST_F(EditorTest, ANewBrushPaintsFromTheNextStepOn) {
  gameState.tileMap.assign(worldSize * worldSize, untouched);
  game.platform.mouse = centre;
  game.platform.buttons = {mouse::Left};
  game.platform.press(key::Digit0 + 1);

  editorStep(808, 4808, 808.0, 4808.0);
  // The cell went from the fill value to Empty, so the step did paint, with the brush from before
  // the digit key.
  EXPECT_EQ(cell(301, 50), Empty);
  EXPECT_EQ(gameState.editorBrush, Block);

  // One cell further right, 824 / 16 = 51, so this step's paint is told apart from the first
  // one's.
  editorStep(824, 4808, 824.0, 4808.0);
  EXPECT_EQ(cell(301, 51), Block);
}

TEST_F(EditorTest, HoldingTheButtonKeepsPaintingUnderTheMovingCursor) {
  gameState.editorBrush = Rock;
  game.platform.buttons = {mouse::Left};
  // A move of 16 window pixels is 8 units, half a cell, so no column on the way is skipped.
  for (int x = 400; x < 448; x += 16) {
    game.platform.mouse = {x, 300};
    editorStep(808, 4808, 808.0, 4808.0);
  }
  // Mouse x 400, 416 and 432 put the cursor point at 808, 816 and 824: columns 50, 51, 51.
  EXPECT_EQ(cell(301, 50), Rock);
  EXPECT_EQ(cell(301, 51), Rock);
  EXPECT_EQ(cell(301, 52), Empty);
}

}  // namespace
