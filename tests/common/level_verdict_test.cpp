#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "level/cell_map.h"
#include "level/key_platform.h"
#include "level/simulator.h"
#include "level/verdict.h"
#include "play_field.h"
#include "world_fixture.h"

namespace {

// The upper floor's top, and the lower floors'.
constexpr double upperTop = 11.0 * tileSize;
constexpr double lowerTop = 2.0 * tileSize;

// A ledge between two one-way drops: an upper floor over columns 20 to 55, with a wall under its
// middle that parts the floor below into two pits. The figure can fall into either pit from an
// end of the ledge, and climb out of neither. Memories 1 to 8 lie on the ledge, 9 in the left pit
// and 10 in the right one: each can be reached, but no run collects both 9 and 10.
class LevelVerdictTest : public WorldTest {
 protected:
  LevelVerdictTest() {
    fillRow(10, 20, 55);
    fillRow(1, 2, 90);
    for (int row = 2; row <= 9; ++row) setCell(row, 37, Block);
    for (int k = 0; k < 8; ++k)
      gameState.memories[k] = Memory(24.0 * tileSize + 40.0 * k, upperTop + 8.0);
    gameState.memories[8] = Memory(10.0 * tileSize, lowerTop + 8.0);
    gameState.memories[9] = Memory(70.0 * tileSize, lowerTop + 8.0);
    gameState.loveBird = LoveBird(30.0 * tileSize, upperTop);
  }

  level::LevelCheck check(level::CellMap* covered = nullptr, double startY = upperTop + 20.0) {
    level::Simulator simulator;
    Character start(&figureSheet, &puffSheet, 38.0 * tileSize, startY);
    start.physicsOn = true;
    const LoveBird& bird = gameState.loveBird;
    level::LevelCheck found = level::checkLevel(simulator, start, {bird.x, bird.y}, covered);
    usePlatform(game.platform);
    return found;
  }

  SpriteSheet figureSheet{1, 32, 32, 16, 16, 32};
  SpriteSheet puffSheet{2, 16, 16, 8, 8, 8};
};

TEST_F(LevelVerdictTest, AWorldWhoseMemoriesCanEachBeReachedCannotBeFinishedWhenNoRunTakesThemAll) {
  const level::LevelCheck found = check();
  const level::Verdict& verdict = found.verdict;
  EXPECT_TRUE(verdict.settles);
  EXPECT_EQ(verdict.reachable,
            (std::array<bool, 10>{true, true, true, true, true, true, true, true, true, true}));
  EXPECT_FALSE(verdict.finishable());
  EXPECT_FALSE(found.tour.complete);
  EXPECT_EQ(verdict.collectedCount(), 9);
  EXPECT_NE(verdict.collected[8], verdict.collected[9]) << "the run ends in one of the pits";
  const std::string missed = verdict.collected[8] ? "10" : "9";
  EXPECT_EQ(level::verdictLine(verdict),
            "cannot be finished: the best run found collects 9 of 10 memories; it misses memory " +
                missed);
}

TEST_F(LevelVerdictTest, AWorldWithOneWayOutCanBeFinished) {
  // A way back up: the wall gone, and stairs of one tile a step from the left pit's floor up to
  // the ledge's left end.
  for (int row = 2; row <= 9; ++row) setCell(row, 37, Empty);
  for (int step = 0; step < 8; ++step) fillRow(2 + step, 12 + step, 19);
  const level::Verdict verdict = check().verdict;
  EXPECT_TRUE(verdict.finishable()) << level::verdictLine(verdict);
  EXPECT_EQ(level::verdictLine(verdict), "can be finished: one run collects all 10 memories");
}

TEST_F(LevelVerdictTest, NamesWhatCannotBeReachedAndWhyTheLoveBirdIsNot) {
  // Memory 4 walled into a block of rock high above the ledge, and the bird first on the rock's
  // roof, where the figure could stand but cannot get to, then in the air, where nothing can.
  gameState.memories[3] = Memory(100.0 * tileSize + 8.0, 100.0 * tileSize + 8.0);
  for (int row = 98; row <= 102; ++row) fillRow(row, 98, 102, Rock);
  setCell(100, 100, Empty);
  const struct {
    LoveBird bird;
    bool roomBeside = false;
    const char* reason = "";
  } birds[] = {
      {LoveBird(100.0 * tileSize, 103.0 * tileSize), true, "love bird: cannot be reached"},
      {LoveBird(30.0 * tileSize, 60.0 * tileSize), false, "love bird: nowhere to stand beside it"},
  };
  for (const auto& bird : birds) {
    SCOPED_TRACE(bird.reason);
    gameState.loveBird = bird.bird;
    const level::Verdict verdict = check().verdict;
    EXPECT_FALSE(verdict.reachable[3]);
    EXPECT_FALSE(verdict.collected[3]);
    EXPECT_FALSE(verdict.perchReached);
    EXPECT_EQ(verdict.roomBesideBird, bird.roomBeside);
    const std::string missed = verdict.collected[8] ? "10" : "9";
    EXPECT_EQ(level::verdictLine(verdict),
              "cannot be finished: the best run found collects 8 of 10 memories; it misses "
              "memories 4 and " +
                  missed + "; memory 4 cannot be reached at all; " + bird.reason);
  }
}

TEST_F(LevelVerdictTest, AFigureThatNeverComesToRestReachesNothing) {
  // Let go at the top of the world, it falls for longer than a move may take.
  clearWorld();
  const level::Verdict verdict = check(nullptr, 499.0 * tileSize).verdict;
  EXPECT_FALSE(verdict.settles);
  EXPECT_EQ(verdict.collectedCount(), 0);
  EXPECT_EQ(level::verdictLine(verdict),
            "cannot be finished: the best run found collects 0 of 10 memories; the figure never "
            "comes to rest at the start; it misses memories 1, 2, 3, 4, 5, 6, 7, 8, 9 and 10; "
            "memories 1, 2, 3, 4, 5, 6, 7, 8, 9 and 10 cannot be reached at all; love bird: "
            "nowhere to stand beside it");
}

// The cells the figure can get to: the ledge and both pits, the air it jumps through, and no
// cell of the wall or the floors.
TEST_F(LevelVerdictTest, MapsTheCellsTheFigureCoversOnItsWay) {
  level::CellMap covered;
  check(&covered);
  const struct {
    int row;
    int column;
    bool covered;
    const char* what;
  } cells[] = {
      {11, 38, true, "the start on the ledge"},
      {12, 38, true, "the figure's head there"},
      {11, 21, true, "the ledge's left end"},
      {11, 54, true, "its right end"},
      {2, 10, true, "the left pit's floor"},
      {2, 70, true, "the right pit's"},
      {6, 19, true, "the fall into the left pit"},
      {10, 38, false, "the ledge itself"},
      {5, 37, false, "the wall"},
      {1, 10, false, "the pit's floor itself"},
      {9, 38, false, "high under the ledge, out of a jump's reach"},
      {40, 38, false, "far above"},
  };
  for (const auto& c : cells) EXPECT_EQ(covered.has(c.row, c.column), c.covered) << c.what;
}

TEST(CellMap, HoldsTheCellsABoxOverlapsButNotThoseItOnlyTouches) {
  level::CellMap map;
  // The figure standing on the floor of row 10 at x 100: its box from (96, 176) to (104, 200).
  map.addBox(96.0, 176.0, 104.0, 200.0);
  EXPECT_EQ(map.count(), 2u);
  EXPECT_TRUE(map.has(11, 6));
  EXPECT_TRUE(map.has(12, 6));
  // A box across a column's edge, from (60, 32) to (68, 48) exactly, takes two columns, one row.
  map = {};
  map.addBox(60.0, 32.0, 68.0, 48.0);
  EXPECT_EQ(map.count(), 2u);
  EXPECT_TRUE(map.has(2, 3) && map.has(2, 4));
  // Beyond the world nothing is kept, and nothing is read.
  map = {};
  map.addBox(-100.0, -100.0, -1.0, -1.0);
  map.addBox(8000.0, 10.0, 9000.0, 20.0);
  map.add(500, 3);
  map.add(3, -1);
  EXPECT_EQ(map.count(), 0u);
  map.addBox(7990.0, 7990.0, 9000.0, 9000.0);
  EXPECT_EQ(map.count(), 1u);
  EXPECT_TRUE(map.has(499, 499));
  EXPECT_FALSE(map.has(500, 499));
  EXPECT_FALSE(map.has(-1, 0));
}

TEST(CellMap, GoesToBytesAndBackOnlyWhole) {
  level::CellMap map;
  map.add(0, 0);
  map.add(499, 499);
  map.add(123, 456);
  const std::string bytes(map.bytes());
  EXPECT_EQ(bytes.size(), 31250u);
  EXPECT_EQ(bytes.front(), '\x01');
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x80u);
  ASSERT_TRUE(level::CellMap::fromBytes(bytes).has_value());
  EXPECT_EQ(*level::CellMap::fromBytes(bytes), map);
  EXPECT_FALSE(level::CellMap::fromBytes(bytes.substr(1)).has_value());
  EXPECT_FALSE(level::CellMap::fromBytes(bytes + '\0').has_value());
}

}  // namespace
