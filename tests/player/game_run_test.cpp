#include <gtest/gtest.h>

#include <functional>

#include "app/game_loop.h"
#include "game/game_state.h"
#include "game/world/object_file.h"
#include "platform/platform.h"
#include "play_field.h"
#include "test_game.h"

namespace {

constexpr int floorRow = 10;
// Where a figure standing on the floor has its position.
constexpr double standY = (floorRow + 1) * 16 + 16;

// The figure starts just above the floor; the ten memories lie along it to the right.
void writePlacements() {
  gameState.loveBird.x = 150.0;
  gameState.loveBird.y = standY;
  for (int k = 0; k < 10; ++k) {
    gameState.memories[k].x = 400.0 + 180.0 * k;
    gameState.memories[k].y = standY - 8.0;
  }
  writeBytes(objectFilePath, objectFileBytes(200.0, standY + 20.0));
}

class GameRun : public ::testing::Test {
 protected:
  // Runs passes until the condition holds, at most limit of them; false if it never did.
  bool passUntil(const std::function<bool()>& condition, int limit = 20000) {
    for (int k = 0; k < limit; ++k) {
      if (condition()) return true;
      game.renderer.calls.clear();
      if (!loop.pass()) return false;
      ++passes;
    }
    return condition();
  }

  // Holds 'Z' until the story hands back to play, then lets go.
  bool pageThroughChapter() {
    game.platform.press(key::Z);
    const bool done = passUntil([] { return !gameState.storyMode; });
    game.platform.release(key::Z);
    return done;
  }

  TestGame game;
  GameLoop loop;
  int passes = 0;
};

TEST_F(GameRun, FromChapterOneThroughAllTenMemoriesToTheLastPage) {
  writeFloorWorld(floorRow);
  writePlacements();
  ASSERT_TRUE(loop.start());
  EXPECT_EQ(gameState.player.x, 200.0);
  EXPECT_EQ(gameState.memories[9].x, 400.0 + 180.0 * 9);
  ASSERT_TRUE(gameState.storyMode);

  // Chapter one: three pages, one every 90 steps with 'Z' held.
  ASSERT_TRUE(pageThroughChapter());
  EXPECT_EQ(gameState.story.frame, 3);
  EXPECT_NEAR(passes, 3 * 90, 2);
  EXPECT_EQ(gameState.player.x, 200.0);

  // Walk right; the first memory opens chapter two.
  game.platform.press(key::Right);
  ASSERT_TRUE(passUntil([] { return gameState.storyMode; }));
  EXPECT_EQ(gameState.memoriesLeft, 9);
  EXPECT_FALSE(gameState.memories[0].visible);
  EXPECT_TRUE(gameState.player.onGround);
  const double xAtChapterTwo = gameState.player.x;
  ASSERT_TRUE(pageThroughChapter());
  EXPECT_EQ(gameState.story.frame, 6);
  EXPECT_EQ(gameState.player.x, xAtChapterTwo);

  // The eight memories between burst into crumbs; the last opens chapter three.
  ASSERT_TRUE(passUntil([] { return gameState.storyMode; }));
  EXPECT_EQ(gameState.memoriesLeft, 0);
  for (int k = 1; k < 9; ++k) {
    EXPECT_FALSE(gameState.memories[k].visible) << "memory " << k;
    EXPECT_FALSE(gameState.memories[k].children.empty()) << "memory " << k;
  }
  EXPECT_FALSE(gameState.memories[9].visible);
  EXPECT_TRUE(gameState.memories[9].children.empty());
  EXPECT_EQ(game.playCount("sound/crunch.ogg"), 10);
  EXPECT_EQ(game.playCount("sound/space.ogg"), 1);
  EXPECT_EQ(game.playCount("sound/space2.ogg"), 1);
  EXPECT_EQ(game.playCount("sound/doom.ogg"), 1);
  EXPECT_GT(game.playCount("sound/step2.ogg"), 10);

  // Chapter three ends on its last picture, which stays.
  game.platform.press(key::Z);
  ASSERT_TRUE(passUntil([] { return gameState.story.frame == 8; }));
  game.renderer.calls.clear();
  passUntil([] { return false; }, 600);
  EXPECT_TRUE(gameState.storyMode);
  EXPECT_EQ(gameState.story.frame, 8);
  EXPECT_FALSE(gameState.story.visible);
  const auto frames = game.renderer.frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().sheet, &gameState.story.pictures[8]);
}

}  // namespace
