#include <gtest/gtest.h>

#include <fstream>

#include "app/game_loop.h"
#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "test_game.h"

namespace {

// Resident memory of this process in bytes.
long residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

std::size_t crumbsAlive() {
  std::size_t count = 0;
  for (const Memory& memory : gameState.memories) count += memory.children.size();
  return count;
}

// One hour of play after every memory but the last has been collected: the crumbs live out
// their time and go, and nothing keeps growing after that.
TEST(Soak, AnHourOfPlayAfterTheMemoriesBurstStaysFlat) {
  TestGame game;
  GameLoop loop;
  ASSERT_TRUE(loop.start());
  for (int c = 1; c < worldSize; ++c) gameState.tileMap[290 * worldSize + c] = Rock;
  gameState.storyMode = false;
  game.platform.press(key::Right);

  // Every memory but the last: the first opens chapter two, the other eight burst into crumbs.
  for (int k = 0; k < 9; ++k) memoryTouched(gameState.memories[k]);
  EXPECT_EQ(gameState.memoriesLeft, 1);
  EXPECT_EQ(crumbsAlive(), 8u * 20u);
  game.platform.press(key::Z);
  for (int step = 0; step < 1000 && gameState.storyMode; ++step) loop.step();
  game.platform.release(key::Z);
  ASSERT_FALSE(gameState.storyMode) << "chapter two did not end";

  constexpr int hour = 216000;
  long settled = 0;
  for (int step = 1; step <= hour; ++step) {
    loop.step();
    if (step % 10 == 0) {
      loop.drawFrame();
      game.renderer.calls.clear();
    }
    if (step == 9999) {
      EXPECT_GT(crumbsAlive(), 0u);
    }
    if (step == 10500) {
      EXPECT_EQ(crumbsAlive(), 0u);
      settled = residentBytes();
    }
    if (step % 1000 == 0) game.sound.played.clear();
  }
  EXPECT_EQ(crumbsAlive(), 0u);
  EXPECT_LT(gameState.player.children.size(), 20u);
  EXPECT_LE(residentBytes() - settled, 1L << 20);
}

}  // namespace
