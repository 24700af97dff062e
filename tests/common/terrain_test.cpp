#include <climits>
#include <limits>
#include <utility>
#include <vector>

#include "game/objects/love_bird.h"
#include "world_fixture.h"

namespace {

struct Cell {
  int row;
  int column;
  TileCode code;
};

using Piece = std::pair<const SpriteSheet*, int>;

class Terrain : public WorldTest {
 protected:
  // The pieces drawn around the vertex at (16 column, 16 row), in drawing order.
  std::vector<Piece> piecesAt(int row, int column) const {
    // A piece starts 8 pixels left of and above its vertex, so the pieces of vertex (101, 200) are
    // the calls at x 3192, y 1608.
    std::vector<Piece> pieces;
    for (const auto& call : game.renderer.frames())
      if (call.x == 16 * column - 8 && call.y == 16 * row - 8) {
        EXPECT_FALSE(call.mirrored);
        pieces.emplace_back(call.sheet, call.frame);
      }
    return pieces;
  }
};

TEST_F(Terrain, VerticesDrawTheirPiecesLevelByLevel) {
  const SpriteSheet* rock = &gameState.rockSheet;
  const SpriteSheet* block = &gameState.blockSheet;
  const SpriteSheet* blockb = &gameState.blockbSheet;
  // The levels come in the order rock, block, blockb, and a cell of an earlier level also counts
  // as filled for a later one. In "rock over block" the rock fills only the lower left corner,
  // giving rock 5, but the block level then has all four corners filled and draws its full piece
  // 0.
  struct Vertex {
    int row;
    int column;
    std::vector<Piece> pieces;
  };
  struct Case {
    const char* name;
    std::vector<Cell> cells;
    int centreRow;
    int centreColumn;
    std::vector<Vertex> vertices;
    // Counts the pieces of the whole drawing, which catches strays at vertices the case does not
    // list.
    std::size_t totalPieces;  // 0: not checked
  };
  // The frame tells which of the four cells around the vertex are filled: 0 all, 1 the lower two,
  // 2 the right two, 3 the upper two, 4 the left two, 5 lower left, 6 lower right, 7 upper left, 8
  // upper right, 10 all but lower right, 11 all but upper left, 12 all but upper right. Two cells
  // that touch only at the vertex have no frame of their own and give two single-corner pieces, as
  // in "diagonal rocks".
  const std::vector<Case> cases = {
      {"a lone rock is four pieces",
       {{100, 200, Rock}},
       100,
       200,
       {{100, 200, {{rock, 6}}},
        {100, 201, {{rock, 5}}},
        {101, 200, {{rock, 8}}},
        {101, 201, {{rock, 7}}}},
       4},
      {"rock over block",
       {{50, 49, Rock}, {50, 50, Block}, {49, 49, Block}, {49, 50, Block}},
       50,
       50,
       {{50, 50, {{rock, 5}, {block, 0}}}},
       0},
      {"blockb across from rock",
       {{50, 49, BlockB}, {49, 50, Rock}},
       50,
       50,
       {{50, 50, {{rock, 8}, {blockb, 5}, {blockb, 8}}}},
       0},
      {"diagonal rocks",
       {{50, 50, Rock}, {49, 49, Rock}},
       50,
       50,
       {{50, 50, {{rock, 6}, {rock, 7}}}, {51, 51, {{rock, 7}}}, {49, 49, {{rock, 6}}}},
       0},
      {"empty cells draw nothing", {}, 250, 250, {{250, 250, {}}}, 0},
      {"column 0 and row 0 show rock whatever they hold",
       {{10, 0, BlockB}, {0, 10, Block}, {20, 1, BlockB}},
       10,
       10,
       {{10, 0, {{rock, 0}}},
        {10, 1, {{rock, 4}}},
        {1, 10, {{rock, 3}}},
        {1, 1, {{rock, 10}}},
        {20, 1, {{rock, 4}, {blockb, 12}}}},
       0},
      {"column 499 is drawn from its codes",
       {{490, 499, Block}},
       490,
       495,
       {{490, 499, {{block, 6}}},
        {490, 500, {{rock, 2}, {block, 11}}},
        {495, 500, {{rock, 2}}},
        {500, 500, {{rock, 11}}}},
       0},
      {"row 499 is drawn from its codes",
       {{499, 10, Block}},
       490,
       10,
       {{499, 10, {{block, 6}}},
        {500, 10, {{rock, 1}, {block, 11}}},
        {500, 11, {{rock, 1}, {block, 12}}}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty grid, or cells of the case before would add pieces.
    gameState.tileMap.assign(static_cast<std::size_t>(worldSize) * worldSize, Empty);
    for (const Cell& cell : c.cells) setCell(cell.row, cell.column, cell.code);
    game.renderer.calls.clear();
    drawWorld(c.centreRow, c.centreColumn, 0.0);
    for (const Vertex& vertex : c.vertices)
      EXPECT_EQ(piecesAt(vertex.row, vertex.column), vertex.pieces)
          << "vertex row " << vertex.row << " column " << vertex.column;
    if (c.totalPieces != 0) {
      EXPECT_EQ(game.renderer.frames().size(), c.totalPieces);
    }
  }
}

// The window is 28 vertices each way, from 14 before the centre to 13 after it: for -100 that is
// -114 to -87.
TEST_F(Terrain, OnlyTheVerticesAroundTheCameraCellAreDrawn) {
  // Outside the world every corner is rock, so every vertex draws one full piece.
  drawWorld(-100, -100, 0.0);
  const auto frames = game.renderer.frames();
  ASSERT_EQ(frames.size(), 28u * 28u);
  EXPECT_EQ(frames.front().x, 16 * (-114) - 8);
  EXPECT_EQ(frames.front().y, 16 * (-114) - 8);
  EXPECT_EQ(frames.back().x, 16 * (-87) - 8);
  EXPECT_EQ(frames.back().y, 16 * (-87) - 8);
  // Rows run inside columns.
  EXPECT_EQ(frames[1].x, frames[0].x);
  EXPECT_EQ(frames[1].y, frames[0].y + 16);
}

TEST_F(Terrain, ACameraAtTheEndsOfTheIntRangeDrawsOnlyWhatFits) {
  struct Case {
    int centreRow;
    int centreColumn;
    std::size_t pieces;
  };
  // A piece reaches 8 pixels to each side of its vertex at 16 times the vertex number.
  const Case cases[] = {
      {INT_MAX, INT_MAX, 0},
      {INT_MIN, 250, 0},
      {INT_MAX / 16, INT_MAX / 16, 15 * 15},
      {INT_MIN / 16, INT_MIN / 16, 13 * 13},
  };
  // For INT_MAX / 16 = 134217727 the centre vertex lies at 2147483632 and its piece still ends
  // within int, but the next vertex does not fit, which leaves the 14 before it and itself: 15
  // each way. For INT_MIN / 16 the centre vertex lies at INT_MIN and its piece would start 8
  // below, so only the 13 after it remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.centreRow << ", " << c.centreColumn);
    game.renderer.calls.clear();
    drawWorld(c.centreRow, c.centreColumn, 0.0);
    EXPECT_EQ(game.renderer.frames().size(), c.pieces);
    for (const auto& call : game.renderer.frames()) {
      EXPECT_EQ(call.sheet, &gameState.rockSheet);
      EXPECT_EQ(call.frame, 0);
    }
  }
}

TEST_F(Terrain, MemoriesAndTheLoveBirdAreDrawnBeforeTheTerrain) {
  gameState.loveBird = LoveBird(2416.0, 4368.0);
  SpriteSheet memorySheet{9, 16, 16, 8, 8, 8};
  Memory& memory = gameState.memories[3];
  memory.sheet = &memorySheet;
  memory.visible = true;
  memory.x = 2400.5;
  memory.y = 4370.0;
  // The centre is cell (273, 151), far enough from the edges that no border rock enters the
  // window.
  drawWorld(4368 / 16, 2416 / 16, 0.0);
  const auto frames = game.renderer.frames();
  // The terrain around them is empty.
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].sheet, &memorySheet);
  // The memory's x of 2400.5 loses its fraction when drawn.
  EXPECT_EQ(frames[0].x, 2400);
  EXPECT_EQ(frames[1].sheet, &gameState.loveBirdSheet);
  EXPECT_EQ(frames[1].x, 2416);
  EXPECT_EQ(frames[1].y, 4368);
  EXPECT_EQ(frames[1].frame, 0);
  EXPECT_FALSE(frames[1].mirrored);
}

// Block, BlockBig and Rock are solid and the three B codes are not. Row 0 and column 0 are solid
// even when Empty, while row 499 and column 499 go by their codes; every index outside the grid is
// solid, up to the ends of int.
TEST_F(Terrain, TheSolidRuleWallsInTheWorld) {
  setCell(5, 5, Block);
  setCell(5, 6, BlockBig);
  setCell(5, 7, Rock);
  setCell(5, 8, BlockB);
  setCell(5, 9, BlockBigB);
  setCell(5, 10, RockB);
  setCell(0, 20, Empty);
  setCell(20, 0, Empty);
  setCell(499, 20, Empty);
  struct Case {
    int row;
    int column;
    bool solid;
  };
  const Case cases[] = {
      {5, 5, true},     {5, 6, true},    {5, 7, true},    {5, 8, false},  {5, 9, false},
      {5, 10, false},   {5, 11, false},  {0, 20, true},   {20, 0, true},  {499, 20, false},
      {20, 499, false}, {500, 20, true}, {20, 500, true}, {-1, 20, true}, {INT_MIN, INT_MAX, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tileSolid(c.row, c.column), c.solid) << "row " << c.row << " column " << c.column;
}

// Truncation puts -15.99 into cell 0 instead of -1, which changes nothing for tileSolid, since
// both are solid. Huge values are held at the int limits divided by 16, so multiplying an index by
// 16 again cannot overflow.
TEST_F(Terrain, CellIndexTruncatesTowardZeroAndNaNIsOutside) {
  const std::pair<double, int> cases[] = {
      {0.0, 0},
      {15.99, 0},
      {-15.99, 0},
      {16.0, 1},
      {-17.0, -1},
      {7999.9, 499},
      {8000.0, 500},
      {1e300, INT_MAX / 16},
      {-1e300, INT_MIN / 16},
      {std::numeric_limits<double>::quiet_NaN(), INT_MIN / 16},
  };
  for (const auto& [coordinate, index] : cases)
    EXPECT_EQ(cellIndex(coordinate), index) << coordinate;
  EXPECT_TRUE(tileSolid(cellIndex(std::numeric_limits<double>::quiet_NaN()), 20));
}

TEST_F(Terrain, EachCodeDrawsWithItsOwnSheet) {
  const std::pair<int, const SpriteSheet*> cases[] = {
      {BlockB, &gameState.blockbSheet},     {BlockBigB, &gameState.blockbigbSheet},
      {RockB, &gameState.rockbSheet},       {Block, &gameState.blockSheet},
      {BlockBig, &gameState.blockbigSheet}, {Rock, &gameState.rockSheet},
  };
  // Addresses are compared, so a sheet with equal contents would not pass for the right one.
  for (const auto& [code, sheet] : cases) EXPECT_EQ(&terrainSheet(code), sheet) << code;
}

}  // namespace
