#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "app/game_loop.h"
#include "case_name.h"
#include "game/game_state.h"
#include "game/objects/crumb.h"
#include "game/picture_catalogue.h"
#include "game/player/memory.h"
#include "play_field.h"
#include "test_game.h"

namespace {

constexpr double figureX = 400.0;
// The standing height on floor row 10: (10 + 1) * 16 + 16 = 192.
constexpr double figureY = 192.0;

class Collect : public ::testing::Test {
 protected:
  void SetUp() override {
    useStartupTuning();
    clearWorld();
    fillRow(10, 1, worldSize - 1);
    // Everything starts far from the figure, which stands on the floor in play.
    for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(3000.0 + 100.0 * k, 192.0);
    // gameState outlives a test while the sheets belong to the fixture, so each test needs a
    // player built with its own sheets.
    gameState.player = Character(&guySheet, &puffSheet, figureX, figureY);
    gameState.player.physicsOn = true;
    gameState.player.onGround = true;
    // Starting in play means that a true storyMode later comes from a collected memory.
    gameState.storyMode = false;
  }

  // The pointers are borrowed from the memory's children and hold only as long as those children
  // live.
  static std::vector<Crumb*> crumbsOf(const Memory& memory) {
    std::vector<Crumb*> crumbs;
    for (const auto& child : memory.children)
      if (auto* crumb = dynamic_cast<Crumb*>(child.get())) crumbs.push_back(crumb);
    return crumbs;
  }

  TestGame game;
  SpriteSheet guySheet = sheetOf(pictures::guy, 1);
  SpriteSheet puffSheet = sheetOf(pictures::puff, 2);
};

// An offset of the memory from the figure's position, and whether the figure should collect it
// there.
struct BoxCase {
  const char* name;
  double dx;
  double dy;
  bool touched;
};

class FigureBox : public Collect, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(FigureBox, OnlyAPositionStrictlyInsideIsTouched) {
  const BoxCase& c = GetParam();
  // A count of 7 is none of the special ones (10, 5 and 1), so a touch here only lowers it to 6.
  gameState.memoriesLeft = 7;
  gameState.memories[4] = Memory(figureX + c.dx, figureY + c.dy);
  gameState.player.think();
  EXPECT_EQ(!gameState.memories[4].visible, c.touched) << c.name;
  EXPECT_EQ(gameState.memoriesLeft, c.touched ? 6 : 7) << c.name;
}

// The cases pin an open box: dx between -4 and 4, dy between -16 and 8. A memory at y = 192 -
// 15.99 = 176.01 is collected, one at exactly 176 is not.
INSTANTIATE_TEST_SUITE_P(Collect, FigureBox,
                         ::testing::Values(BoxCase{"centre", 0.0, 0.0, true},
                                           BoxCase{"near the right edge", 3.99, 0.0, true},
                                           BoxCase{"on the right edge", 4.0, 0.0, false},
                                           BoxCase{"on the left edge", -4.0, 0.0, false},
                                           BoxCase{"near the feet", 0.0, -15.99, true},
                                           BoxCase{"at the feet", 0.0, -16.0, false},
                                           BoxCase{"near the head", 0.0, 7.99, true},
                                           BoxCase{"at the head", 0.0, 8.0, false},
                                           BoxCase{"corner inside", -3.5, 7.5, true}),
                         caseName<BoxCase>);

TEST_F(Collect, AHiddenMemoryTouchedAgainDoesNothing) {
  gameState.memoriesLeft = 7;
  Memory& memory = gameState.memories[2];
  memoryTouched(memory);
  ASSERT_FALSE(memory.visible);
  // Taken after the first touch, so any difference below comes from the second one.
  const auto playsBefore = game.sound.played;
  const int droneBefore = gameState.droneCountdown;

  memoryTouched(memory);
  // A second burst would make this 40, and a second count would leave 5 below.
  EXPECT_EQ(memory.children.size(), 20u);
  EXPECT_EQ(game.sound.played, playsBefore);
  EXPECT_EQ(gameState.memoriesLeft, 6);
  EXPECT_EQ(gameState.droneCountdown, droneBefore);
  EXPECT_FALSE(gameState.storyMode);
}

TEST_F(Collect, TwoMemoriesInTheBoxAreCollectedInArrayOrder) {
  gameState.memories[3] = Memory(figureX + 1.0, figureY);
  gameState.memories[7] = Memory(figureX - 1.0, figureY);
  // Both are collected in this one update: opening the chapter at the first does not stop the
  // search through the array.
  gameState.player.update();

  // The first one collected opens chapter two, the second bursts.
  EXPECT_TRUE(gameState.storyMode);
  EXPECT_FALSE(gameState.memories[3].visible);
  EXPECT_TRUE(gameState.memories[3].children.empty());
  EXPECT_FALSE(gameState.memories[7].visible);
  EXPECT_EQ(crumbsOf(gameState.memories[7]).size(), 20u);
  EXPECT_EQ(gameState.memoriesLeft, 8);
  // Each memory crunches, but only the one taken at a count of 10 adds the space sound.
  EXPECT_EQ(game.playCount("sound/crunch.ogg"), 2);
  EXPECT_EQ(game.playCount("sound/space.ogg"), 1);
}

TEST_F(Collect, AllTenTouchedInOneStepTellChaptersTwoAndThreeInARow) {
  for (Memory& memory : gameState.memories) memory = Memory(figureX, figureY);
  gameState.story = Story(&puffSheet);
  // Chapter two starts at page 3, where chapter one leaves off.
  gameState.story.frame = 3;
  gameState.player.update();
  EXPECT_TRUE(gameState.storyMode);
  EXPECT_EQ(gameState.memoriesLeft, 0);
  EXPECT_TRUE(gameState.memories[0].children.empty());
  // Memory 8 is taken at a count of 2 and bursts, while memories 0 and 9, taken at 10 and 1, open
  // chapters and leave no crumbs.
  EXPECT_EQ(crumbsOf(gameState.memories[8]).size(), 20u);
  EXPECT_TRUE(gameState.memories[9].children.empty());
  EXPECT_EQ(game.playCount("sound/doom.ogg"), 1);

  // With no memory left to open it, chapter three follows chapter two at once.
  GameLoop loop;
  game.platform.press(key::Z);
  // With 'Z' held a page lasts 90 steps, so pages 3 to 8 need about 5 * 90 = 450; the limit of 540
  // leaves one page to spare.
  for (int k = 0; k < 6 * 90 && gameState.story.frame < 8; ++k) {
    loop.step();
    // Checked after every step, so even a brief return to play at page 6, between the chapters,
    // would fail.
    ASSERT_TRUE(gameState.storyMode) << "page " << gameState.story.frame;
  }
  EXPECT_EQ(gameState.story.frame, 8);
}

TEST_F(Collect, AFlyingFigureTouchesNothing) {
  gameState.player.physicsOn = false;
  // Dead centre in the box, so only the switched-off physics can keep it from being collected.
  gameState.memories[0] = Memory(figureX, figureY);
  gameState.player.think();
  EXPECT_TRUE(gameState.memories[0].visible);
  EXPECT_EQ(gameState.memoriesLeft, 10);
}

TEST_F(Collect, TabDoesNothingInTheGame) {
  std::ostringstream out;
  // The stream must get its old buffer back before out is destroyed, or std::cout would write into
  // a dead buffer.
  auto* previous = std::cout.rdbuf(out.rdbuf());
  game.platform.press(key::Tab);
  gameState.player.think();
  std::cout.rdbuf(previous);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(gameState.player.physicsOn);
}

// What one touch should cause, given the count before it. A null extraSound means the crunch is
// heard alone, and droneDelay is the amount added to the countdown, not its new value.
struct CollectionCase {
  const char* name;
  int memoriesLeft;
  const char* extraSound;
  int droneDelay;
  bool opensChapter;
};

class Collection : public Collect, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(Collection, SoundsDroneDelayAndBurstFollowTheCount) {
  const CollectionCase& c = GetParam();
  gameState.memoriesLeft = c.memoriesLeft;
  const int droneBefore = gameState.droneCountdown;
  Memory& memory = gameState.memories[5];
  memoryTouched(memory);

  EXPECT_FALSE(memory.visible) << c.name;
  EXPECT_EQ(gameState.memoriesLeft, c.memoriesLeft - 1) << c.name;
  EXPECT_EQ(gameState.droneCountdown - droneBefore, c.droneDelay) << c.name;
  EXPECT_EQ(gameState.storyMode, c.opensChapter) << c.name;
  EXPECT_EQ(crumbsOf(memory).size(), c.opensChapter ? 0u : 20u) << c.name;
  // Comparing the whole list also fixes the order, crunch first, and rules out further sounds.
  std::vector<SoundSource> expected{game.sourceOf("sound/crunch.ogg")};
  if (c.extraSound != nullptr) expected.push_back(game.sourceOf(c.extraSound));
  EXPECT_EQ(game.sound.played, expected) << c.name;
}

// The names follow from the count before the touch: with 5 left, five are already taken, so this
// is the sixth.
INSTANTIATE_TEST_SUITE_P(
    Collect, Collection,
    ::testing::Values(CollectionCase{"first", 10, "sound/space.ogg", 5000, true},
                      CollectionCase{"second", 9, nullptr, 0, false},
                      CollectionCase{"sixth", 5, "sound/space2.ogg", 5000, false},
                      CollectionCase{"seventh", 4, nullptr, 0, false},
                      CollectionCase{"ninth", 2, nullptr, 0, false},
                      CollectionCase{"last", 1, "sound/doom.ogg", 50000, true}),
    caseName<CollectionCase>);

TEST_F(Collect, TheBurstThrowsTwentyCrumbsFromTheMemory) {
  // At 8 the touch gives a plain burst; at 10 or 1 it would open a chapter and leave no crumbs to
  // look at.
  gameState.memoriesLeft = 8;
  Memory& memory = gameState.memories[1];
  memoryTouched(memory);
  const auto crumbs = crumbsOf(memory);
  ASSERT_EQ(crumbs.size(), 20u);
  for (const Crumb* crumb : crumbs) {
    EXPECT_EQ(crumb->x, memory.x);
    EXPECT_EQ(crumb->y, memory.y);
    EXPECT_EQ(crumb->sheet, &gameState.crumbSheet);
  }
  // The throw is fixed, not random: each crumb has its own direction, scaled by 0.66, so the first
  // starts with vx = 0.825 and vy = 0.132. The first, thirteenth and last stand for the whole
  // table.
  EXPECT_DOUBLE_EQ(crumbs.front()->vx, 0.66 * 1.25);
  EXPECT_DOUBLE_EQ(crumbs.front()->vy, 0.66 * 0.2);
  EXPECT_DOUBLE_EQ(crumbs[12]->vx, 0.66 * 1.125);
  EXPECT_DOUBLE_EQ(crumbs[12]->vy, 0.66 * 2.2);
  EXPECT_DOUBLE_EQ(crumbs.back()->vx, 0.66 * -0.13);
  EXPECT_DOUBLE_EQ(crumbs.back()->vy, 0.66 * 0.19);
}

// Where every crumb of a memory is.
std::vector<std::pair<double, double>> crumbPlaces(const Memory& memory) {
  // Positions are copied, so a result stays as it was while later steps move the crumbs.
  std::vector<std::pair<double, double>> places;
  for (const auto& child : memory.children) places.emplace_back(child->x, child->y);
  return places;
}

TEST_F(Collect, CrumbsFlyOnInPlayAndStandStillInTheStory) {
  GameLoop loop;
  gameState.memoriesLeft = 8;
  Memory& memory = gameState.memories[1];
  memoryTouched(memory);
  const auto burst = crumbPlaces(memory);

  for (int k = 0; k < 20; ++k) loop.step();
  const auto flown = crumbPlaces(memory);
  // The crumbs must all still be alive, or the comparison by index below would pair different ones
  // or run past the end.
  ASSERT_EQ(flown.size(), 20u);
  for (std::size_t k = 0; k < flown.size(); ++k) EXPECT_NE(flown[k], burst[k]) << "crumb " << k;

  // Only the crumbs are drawn: the memory itself is gone.
  game.renderer.calls.clear();
  // The memory is invisible by now, yet its draw must still reach its children.
  memory.draw(0.0);
  for (const auto& call : game.renderer.frames()) EXPECT_EQ(call.sheet, &gameState.crumbSheet);
  EXPECT_EQ(game.renderer.frames().size(), 20u);

  // Set by hand, since this burst opened no chapter.
  gameState.storyMode = true;
  for (int k = 0; k < 20; ++k) loop.step();
  // Exact equality also shows that no crumb disappears while the story is on.
  EXPECT_EQ(crumbPlaces(memory), flown);
}

}  // namespace
