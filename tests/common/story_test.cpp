#include "game/player/story.h"

#include <gtest/gtest.h>

#include "game/build_mode.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "keyboard_layouts.h"
#include "test_game.h"

namespace {

// Steps each page is shown before 'Z' may turn it.
constexpr int pageWait = editorBuild ? 5 : 90;

class StoryTest : public ::testing::Test {
 protected:
  void SetUp() override { gameState.story = Story(&promptSheet); }

  Story& story() { return gameState.story; }
  void step(int count = 1) {
    for (int k = 0; k < count; ++k) gameState.story.update();
  }

  TestGame game;
  SpriteSheet promptSheet = sheetOf(pictures::pressz, 9);
};

TEST_F(StoryTest, WithZHeldEachPageLastsExactlyTheWait) {
  game.platform.press(key::Z);
  for (int page = 0; page < 3; ++page) {
    step(pageWait - 1);
    ASSERT_EQ(story().frame, page);
    ASSERT_TRUE(gameState.storyMode);
    step();
    ASSERT_EQ(story().frame, page + 1);
    // The page turned in the step its prompt appeared, so the prompt never showed.
    EXPECT_FALSE(story().visible);
  }
  // Chapter one is over: play resumes from the next step.
  EXPECT_FALSE(gameState.storyMode);
}

TEST_F(StoryTest, ZBeforeTheWaitDoesNothing) {
  game.platform.press(key::Z);
  step(pageWait - 1);
  game.platform.release(key::Z);
  step();
  EXPECT_EQ(story().frame, 0);
  EXPECT_TRUE(story().visible);
  step(50);
  EXPECT_EQ(story().frame, 0);

  game.platform.press(key::Z);
  step();
  EXPECT_EQ(story().frame, 1);
  EXPECT_FALSE(story().visible);
  EXPECT_EQ(story().pageTimer, 0.0);
}

TEST_F(StoryTest, EachChapterEndsStoryModeOnItsLastPage) {
  game.platform.press(key::Z);
  step(3 * pageWait);
  EXPECT_EQ(story().frame, 3);
  EXPECT_FALSE(gameState.storyMode);

  // The first memory turns the story back on; chapter two runs to page 6.
  gameState.storyMode = true;
  step(3 * pageWait);
  EXPECT_EQ(story().frame, 6);
  EXPECT_FALSE(gameState.storyMode);
}

TEST_F(StoryTest, TheLastPageCannotBePassed) {
  story().frame = 8;
  game.platform.press(key::Z);
  step(20 * pageWait);
  EXPECT_EQ(story().frame, 8);
  EXPECT_FALSE(story().visible);
  EXPECT_TRUE(gameState.storyMode);
}

// "Press Z" means the key labelled Z: on a German keyboard the key at the US place of Z prints Y
// and turns no page.
TEST_F(StoryTest, PagesOnTheKeyThatPrintsZ) {
  game.platform.layout = layouts::learn(layouts::german);
  game.platform.positions = {'Z'};
  step(3 * pageWait);
  EXPECT_EQ(story().frame, 0);
  EXPECT_TRUE(story().visible);

  game.platform.positions = {'Y'};
  step();
  EXPECT_EQ(story().frame, 1);
}

TEST_F(StoryTest, ThePromptIsDrawnInFrontOfThePicture) {
  story().frame = 4;
  step(pageWait);
  ASSERT_TRUE(story().visible);
  story().draw(0.0);
  const auto frames = game.renderer.frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].sheet, &promptSheet);
  EXPECT_EQ(frames[0].x, 272);
  EXPECT_EQ(frames[0].y, 15);
  EXPECT_EQ(frames[1].sheet, &story().pictures[4]);
  EXPECT_EQ(frames[1].x, 0);
  EXPECT_EQ(frames[1].y, 0);
  EXPECT_EQ(frames[1].frame, 4);
  EXPECT_FALSE(frames[1].mirrored);
}

}  // namespace
