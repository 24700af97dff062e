#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "case_name.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "level/move_outcomes.h"
#include "level/moves.h"
#include "level/search.h"
#include "level/simulator.h"
#include "level_reference.h"
#include "play_field.h"
#include "world_fixture.h"

namespace {

// Where a standing figure's feet are on the floor of the small world.
constexpr double floorTop = 11.0 * tileSize;
// With 16-unit tiles the floor is at 11 * 16 = 176, and a figure's position is 16 above its feet,
// so it stands at y = 192.
constexpr double standY = floorTop + 16.0;

// The floor below the ledge.
constexpr double lowFloorTop = 2.0 * tileSize;

// Ten memories, all within reach: along the floor, above the step, and on the floor below the
// ledge.
constexpr std::array<level::Point, 10> reachable{{{150, floorTop + 8},
                                                  {250, floorTop + 8},
                                                  {350, floorTop + 8},
                                                  {440, floorTop + 8},
                                                  {520, floorTop + 40},
                                                  {540, floorTop + 40},
                                                  {640, floorTop + 8},
                                                  {760, floorTop + 8},
                                                  {1000, lowFloorTop + 8},
                                                  {1250, lowFloorTop + 8}}};
// The middle of the closed room.
constexpr level::Point inTheRoom{83 * tileSize, lowFloorTop + 24};

// A small world: a floor with a step low enough to jump onto, ending in a ledge to fall from
// onto a lower floor, and at the end of that a closed room.
class LevelSearchTest : public WorldTest {
 protected:
  LevelSearchTest() {
    fillRow(10, 2, 55);
    fillRow(11, 30, 34);
    fillRow(12, 30, 34);
    fillRow(1, 2, 90);
    // Walls at both ends and a roof along row 6, over the lower floor in row 1, leave the room no
    // opening.
    for (int row = 2; row <= 6; ++row) {
      setCell(row, 80, Block);
      setCell(row, 86, Block);
    }
    fillRow(6, 80, 86);
    placeMemories(reachable);
  }

  static void placeMemories(const std::array<level::Point, 10>& points) {
    for (std::size_t k = 0; k < points.size(); ++k)
      gameState.memories[k] = Memory(points[k].x, points[k].y);
  }

  // A figure of the game at rest on the floor.
  Character startFigure(level::Simulator& simulator) {
    // Starts 4 above its standing height, so it has to fall and settle before a search uses it.
    // The check is an EXPECT because an ASSERT can't be used in a function that returns a value.
    Character figure(&figureSheet, &puffSheet, 100.0, standY + 4.0);
    figure.physicsOn = true;
    EXPECT_TRUE(simulator.settle(figure));
    return figure;
  }

  SpriteSheet figureSheet = sheetOf(pictures::guy, 1);
  SpriteSheet puffSheet = sheetOf(pictures::puff, 2);
};

// One playMoves call plays the whole list from a place; each outcome must match the same move run
// alone on a copy of that place's figure.
TEST_F(LevelSearchTest, EveryMoveFromSharedStepsEndsAsTheMovePlayedAlone) {
  level::Simulator simulator;
  const Character start = startFigure(simulator);
  const level::SearchResult everything = level::search(simulator, start);
  ASSERT_GT(everything.nodes.size(), 20u);
  const std::vector<level::Move>& moves = level::standardMoves();
  for (std::size_t n = 0; n < everything.nodes.size(); ++n) {
    const Character& from = everything.nodes[n].figure;
    const std::vector<level::MoveOutcome> outcomes = level::playMoves(simulator, from, moves);
    ASSERT_EQ(outcomes.size(), moves.size());
    for (std::size_t m = 0; m < moves.size(); ++m) {
      SCOPED_TRACE("place " + std::to_string(n) + ", " + moves[m].name());
      Character alone = from;
      // The simulator gathers touched memories as bits, so it is cleared to leave just this move's
      // bits for the comparison.
      simulator.touched = 0;
      const bool rests = simulator.run(alone, moves[m]);
      EXPECT_EQ(outcomes[m].rests, rests);
      EXPECT_EQ(outcomes[m].touched, simulator.touched);
      EXPECT_EQ(figureState(outcomes[m].figure), figureState(alone));
    }
  }
}

// The reference is worked out first, then one simulator is reused with 1, 2 and 5 threads: neither
// the thread count nor earlier searches may change the result.
TEST_F(LevelSearchTest, FindsWhatPlayingEveryMoveOnItsOwnFindsOnAnyNumberOfThreads) {
  level::Simulator simulator;
  const Character start = startFigure(simulator);
  const level::SearchResult expected = searchMoveByMove(simulator, start);
  for (int threads : {1, 2, 5}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    simulator.threads = threads;
    expectSameSearch(expected, level::search(simulator, start));
  }
}

TEST_F(LevelSearchTest, ReportsAMemoryInAClosedRoomAsUnreachable) {
  std::array<level::Point, 10> points = reachable;
  points[3] = inTheRoom;
  placeMemories(points);
  level::Simulator simulator;
  const level::SearchResult found = level::search(simulator, startFigure(simulator));
  // A negative from marks a memory that no move reached; memory 3 alone should have it.
  for (std::size_t k = 0; k < points.size(); ++k)
    EXPECT_EQ(found.reaches[k].from >= 0, k != 3) << "memory " << k;
}

struct PerchCase {
  std::string name;
  level::Point perch;
  bool reached;
};

class LevelSearchPerchTest : public LevelSearchTest,
                             public ::testing::WithParamInterface<PerchCase> {};

TEST_P(LevelSearchPerchTest, SaysWhetherTheFigureCanStandBesideTheLoveBird) {
  level::Simulator simulator;
  level::SearchGoal goal;
  goal.perch = GetParam().perch;
  const level::SearchResult found = level::search(simulator, startFigure(simulator), goal);
  EXPECT_EQ(found.perchReached, GetParam().reached);
}

// The step's perch lies on its top, at 176 + 32 = 208. The one in the air shares its x with the
// first but is at 224, with no tile under it, and the room's is on a floor the figure can't get
// to.
INSTANTIATE_TEST_SUITE_P(
    Perches, LevelSearchPerchTest,
    ::testing::Values(PerchCase{"on_the_floor", {300, floorTop}, true},
                      PerchCase{"on_the_step", {512, floorTop + 32}, true},
                      PerchCase{"in_the_closed_room", {inTheRoom.x, lowFloorTop}, false},
                      PerchCase{"in_the_air_above_the_floor", {300, floorTop + 48}, false}),
    caseName<PerchCase>);

TEST_F(LevelSearchTest, EndsOnceEveryMemoryAndThePerchAreFound) {
  level::Simulator simulator;
  const Character start = startFigure(simulator);
  level::SearchGoal everywhere;
  everywhere.perch = level::Point{512, floorTop + 32};
  const level::SearchResult full = level::search(simulator, start, everywhere);
  // Copied from the other goal, so the searches differ in this flag alone and the early result
  // must be the beginning of the full one.
  level::SearchGoal untilFound = everywhere;
  untilFound.untilAllFound = true;
  const level::SearchResult early = level::search(simulator, start, untilFound);

  EXPECT_TRUE(early.perchReached);
  for (std::size_t k = 0; k < early.reaches.size(); ++k) {
    EXPECT_EQ(early.reaches[k].from, full.reaches[k].from) << "memory " << k;
    EXPECT_EQ(early.reaches[k].move, full.reaches[k].move) << "memory " << k;
  }
  ASSERT_LT(early.nodes.size(), full.nodes.size());
  EXPECT_LT(early.steps, full.steps);
  for (std::size_t n = 0; n < early.nodes.size(); ++n)
    EXPECT_EQ(figureState(early.nodes[n].figure), figureState(full.nodes[n].figure));
}

TEST_F(LevelSearchTest, EndsAtTheFirstWantedMemoryWithTheMoveThatReachedIt) {
  level::Simulator simulator;
  const Character start = startFigure(simulator);
  const level::SearchResult full = level::search(simulator, start);
  level::SearchGoal goal;
  // Bit k stands for memory k, so the mask is 16 + 512 = 528: one memory on the step, one on the
  // lower floor.
  goal.anyOf = 1u << 4 | 1u << 9;
  const level::SearchResult found = level::search(simulator, start, goal);

  ASSERT_TRUE(found.stoppedAt == 4 || found.stoppedAt == 9) << found.stoppedAt;
  const level::Reach& reach = found.reaches[found.stoppedAt];
  EXPECT_EQ(reach.from, full.reaches[found.stoppedAt].from);
  EXPECT_EQ(reach.move, full.reaches[found.stoppedAt].move);
  const int other = found.stoppedAt == 4 ? 9 : 4;
  // The memory found first can't have been reached from a later place than the other one. Two
  // moves from the same place may reach both, so equal is allowed.
  EXPECT_LE(reach.from, full.reaches[other].from);
  // The last place is where that move ended, from the place it started at.
  const level::Node& last = found.nodes.back();
  EXPECT_EQ(last.parent, reach.from);
  EXPECT_EQ(last.move, reach.move);
  Character replayed = found.nodes[reach.from].figure;
  simulator.touched = 0;
  simulator.run(replayed, level::standardMoves()[reach.move]);
  EXPECT_NE(simulator.touched & 1u << found.stoppedAt, 0u);
  EXPECT_EQ(figureState(replayed), figureState(last.figure));
}

TEST_F(LevelSearchTest, StopsTakingPlacesAtTheLimitAndSaysSo) {
  level::Simulator simulator;
  const Character start = startFigure(simulator);
  const level::SearchResult full = level::search(simulator, start);
  ASSERT_FALSE(full.capped);
  level::SearchGoal goal;
  goal.nodeLimit = full.nodes.size() / 2;
  const level::SearchResult capped = level::search(simulator, start, goal);
  EXPECT_TRUE(capped.capped);
  ASSERT_EQ(capped.nodes.size(), goal.nodeLimit);
  // The limit shortens the list but must not change the places before the cut.
  for (std::size_t n = 0; n < capped.nodes.size(); ++n)
    EXPECT_EQ(figureState(capped.nodes[n].figure), figureState(full.nodes[n].figure));
}

TEST_F(LevelSearchTest, LeavesTheMemoriesAndTheSoundAsItFoundThem) {
  // One memory starts hidden, so each must get its own value back; simply showing them all would
  // fail.
  gameState.memories[2].visible = false;
  SoundEngine* const engine = gameState.soundEngine.get();
  {
    // While it lives, the simulator keeps the sound engine out of gameState and the memories
    // hidden. The block ends its life, which must put both back before the checks below.
    level::Simulator simulator;
    EXPECT_EQ(gameState.soundEngine, nullptr);
    for (const Memory& memory : gameState.memories) EXPECT_FALSE(memory.visible);
    level::search(simulator, startFigure(simulator));
  }
  EXPECT_EQ(gameState.soundEngine.get(), engine);
  for (std::size_t k = 0; k < gameState.memories.size(); ++k)
    EXPECT_EQ(gameState.memories[k].visible, k != 2) << "memory " << k;
}

}  // namespace
