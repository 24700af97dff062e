#include <gtest/gtest.h>

#include "app/game_loop.h"
#include "game/game_state.h"
#include "game/world/object_file.h"
#include "play_field.h"
#include "test_game.h"

namespace {

constexpr int floorRow = 10;
constexpr double standY = (floorRow + 1) * 16 + 16;

// In the editor the figure walks over every memory and the story stays after chapter one.
TEST(EditorRun, TheStoryNeverReturnsAfterChapterOne) {
  TestGame game;
  writeFloorWorld(floorRow);
  for (int k = 0; k < 10; ++k) {
    gameState.memories[k].x = 300.0 + 60.0 * k;
    gameState.memories[k].y = standY - 8.0;
  }
  writeBytes(objectFilePath, objectFileBytes(200.0, standY));
  GameLoop loop;
  ASSERT_TRUE(loop.start());

  // Chapter one pages every five steps with 'Z' held.
  game.platform.press(key::Z);
  int passes = 0;
  while (gameState.storyMode && passes < 100) {
    ASSERT_TRUE(loop.pass());
    ++passes;
  }
  game.platform.release(key::Z);
  EXPECT_FALSE(gameState.storyMode);
  EXPECT_EQ(gameState.story.frame, 3);
  EXPECT_LE(passes, 3 * 5 + 1);

  // Land on the floor and walk right past all ten memories.
  game.platform.press(key::Tab);
  ASSERT_TRUE(loop.pass());
  game.platform.release(key::Tab);
  ASSERT_TRUE(gameState.player.physicsOn);
  game.platform.press(key::Right);
  for (int k = 0; k < 1500; ++k) {
    game.renderer.calls.clear();
    ASSERT_TRUE(loop.pass());
    ASSERT_FALSE(gameState.storyMode) << "pass " << k;
  }
  EXPECT_GT(gameState.player.x, 300.0 + 60.0 * 10);
  EXPECT_EQ(gameState.memoriesLeft, 10);
  for (const Memory& memory : gameState.memories) EXPECT_TRUE(memory.visible);
  EXPECT_EQ(game.playCount("sound/crunch.ogg"), 0);
  EXPECT_EQ(gameState.story.frame, 3);
}

}  // namespace
