#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_loop.h"
#include "game/game_state.h"
#include "level/key_platform.h"
#include "level/search.h"
#include "level/simulator.h"
#include "level/tour.h"
#include "level/verdict.h"
#include "level_reference.h"
#include "test_game.h"

namespace {

// The game started in the shipped world, from the game folder that CTest names (VORNHALE_GAME):
// the source file's own path need not lead there, since a package build maps it elsewhere.
class ShippedWorld : public ::testing::Test {
 protected:
  ShippedWorld() {
    const char* const folder = std::getenv("VORNHALE_GAME");
    if (folder == nullptr) {
      ADD_FAILURE() << "VORNHALE_GAME names the game folder with the shipped world";
      return;
    }
    for (const char* name : {"world.tga", "objects"})
      std::filesystem::copy_file(std::filesystem::path(folder) / "data" / name,
                                 game.folder / "data" / name,
                                 std::filesystem::copy_options::overwrite_existing);
    started = loop.start();
  }

  TestGame game;
  GameLoop loop;
  bool started = false;
};

// The level search finds in the shipped world exactly what playing every move on its own from
// every resting place finds, however many threads it runs on.
TEST_F(ShippedWorld, TheSearchFindsWhatPlayingEveryMoveOnItsOwnFinds) {
  ASSERT_TRUE(started);
  level::Simulator simulator;
  Character start = gameState.player;
  ASSERT_TRUE(simulator.settle(start));
  const level::SearchResult expected = searchMoveByMove(simulator, start);
  EXPECT_GT(expected.nodes.size(), 1000u);
  for (int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    simulator.threads = threads;
    expectSameSearch(expected, level::search(simulator, start));
  }
}

// The shipped world can be finished: a run found by the level search, played key for key
// through the game's own loop from start-up, with the story paged by holding 'Z', collects all
// ten memories and ends on the story's last page.
TEST_F(ShippedWorld, OneRunCollectsEveryMemoryAndEndsOnTheLastPage) {
  ASSERT_TRUE(started);
  level::Tour tour;
  {
    level::Simulator simulator;
    const LoveBird& bird = gameState.loveBird;
    tour = level::checkLevel(simulator, gameState.player, {bird.x, bird.y}).tour;
  }
  usePlatform(game.platform);
  ASSERT_TRUE(tour.complete) << "the search collected only " << tour.order.size();

  // Each pass then runs exactly one step: the loop waits out the rest of it on the clock.
  game.platform.swapSeconds = 0.0;
  std::size_t next = 0;
  const long passLimit = static_cast<long>(tour.keys.size()) + 12 * 100 + 100;
  for (long pass = 0; pass < passLimit; ++pass) {
    if (gameState.storyMode && gameState.story.frame == 8) break;
    const bool story = gameState.storyMode;
    const std::uint8_t held = story || next == tour.keys.size() ? 0 : tour.keys[next];
    game.platform.keys.clear();
    if (story || (held & level::JumpKey) != 0) game.platform.press(key::Z);
    if ((held & level::LeftKey) != 0) game.platform.press(key::Left);
    if ((held & level::RightKey) != 0) game.platform.press(key::Right);
    if ((held & level::WalkKey) != 0) game.platform.press(key::A);

    const double before = loop.simTime;
    ASSERT_TRUE(loop.pass());
    const long steps = std::lround((loop.simTime - before) / GameLoop::stepLength);
    ASSERT_LE(steps, 1) << "pass " << pass;
    if (steps == 1 && !story && next < tour.keys.size()) ++next;
    game.renderer.calls.clear();
  }

  // The last memory ends play a few steps before the run's last move has settled.
  EXPECT_GT(next, tour.keys.size() - 60);
  EXPECT_EQ(gameState.memoriesLeft, 0);
  for (const Memory& memory : gameState.memories) EXPECT_FALSE(memory.visible);
  EXPECT_TRUE(gameState.storyMode);
  EXPECT_EQ(gameState.story.frame, 8);
}

}  // namespace
