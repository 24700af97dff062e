#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "game/player/character.h"
#include "play_field.h"
#include "test_game.h"

namespace {

class FreeFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    useStartupTuning();
    clearWorld();
    gameState.player = Character(&guySheet, &puffSheet, 800.0, 4800.0);
  }

  void step(int count = 1) {
    for (int k = 0; k < count; ++k) gameState.player.update();
  }

  // What the figure prints while the steps run.
  std::string printedWhile(int steps) {
    std::ostringstream out;
    auto* previous = std::cout.rdbuf(out.rdbuf());
    step(steps);
    // The old buffer has to be back before this function returns, because std::cout would
    // otherwise keep pointing into the destroyed stream.
    std::cout.rdbuf(previous);
    return out.str();
  }

  TestGame game;
  SpriteSheet guySheet = sheetOf(pictures::guy, 1);
  SpriteSheet puffSheet = sheetOf(pictures::puff, 2);
};

// dx and dy are the move expected in one step, with y growing upwards; the test multiplies them by
// its three steps, so "up" ends at 4800 + 3 * 30 = 4890.
struct FlightCase {
  const char* name;
  std::vector<int> keys;
  double dx;
  double dy;
};

class FlightKeys : public FreeFlight, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightKeys, ArrowsMoveTheFigureEachStep) {
  const FlightCase& c = GetParam();
  game.platform.keys = {c.keys.begin(), c.keys.end()};
  step(3);
  EXPECT_EQ(gameState.player.x, 800.0 + 3 * c.dx) << c.name;
  EXPECT_EQ(gameState.player.y, 4800.0 + 3 * c.dy) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Editor, FlightKeys,
    ::testing::Values(FlightCase{"up", {key::Up}, 0.0, 30.0},
                      FlightCase{"down", {key::Down}, 0.0, -30.0},
                      FlightCase{"left", {key::Left}, -30.0, 0.0},
                      FlightCase{"right", {key::Right}, 30.0, 0.0},
                      FlightCase{"slow with A", {key::Up, key::A}, 0.0, 2.0},
                      FlightCase{"diagonal", {key::Down, key::Right}, 30.0, -30.0},
                      FlightCase{"opposite arrows cancel", {key::Left, key::Right}, 0.0, 0.0},
                      FlightCase{"jump key does nothing", {key::Z}, 0.0, 0.0}),
    caseName<FlightCase>);

TEST_F(FreeFlight, StartsFlyingAndPassesThroughWalls) {
  Character& figure = gameState.player;
  ASSERT_FALSE(figure.physicsOn);
  // A wall of solid cells right of the figure, and the figure mid-walk.
  for (int row = 290; row < 310; ++row) fillRow(row, 52, 53);
  figure.frame = 9;
  figure.animState = Walking;
  figure.vx = 1.5;
  game.platform.press(key::Right);
  // Three steps of 30 end at 890, beyond the wall that starts at column 52, x = 832.
  step(3);
  EXPECT_EQ(figure.x, 890.0);
  EXPECT_EQ(figure.y, 4800.0);
  // Flight leaves the walk's frame and speed as they were, and no gravity builds up in vy.
  EXPECT_EQ(figure.frame, 9);
  EXPECT_EQ(figure.vx, 1.5);
  EXPECT_EQ(figure.vy, 0.0);
  EXPECT_TRUE(figure.children.empty());
}

TEST_F(FreeFlight, TabPrintsThePositionAndSwitchesMode) {
  Character& figure = gameState.player;
  game.platform.press(key::Tab);
  EXPECT_EQ(printedWhile(1), "player position: 800, 4800\n");
  EXPECT_TRUE(figure.physicsOn);
  // Holding TAB switches once.
  EXPECT_EQ(printedWhile(5), "");
  EXPECT_TRUE(figure.physicsOn);

  game.platform.release(key::Tab);
  // A step with the key up must run first, or the next press would count as the same hold. Physics
  // is on during it, so the position is set only afterwards.
  step();
  // The stream's default six significant digits shorten this to 1234.57, while -0.125 prints in
  // full.
  figure.x = 1234.5678;
  figure.y = -0.125;
  game.platform.press(key::Tab);
  EXPECT_EQ(printedWhile(1), "player position: 1234.57, -0.125\n");
  EXPECT_FALSE(figure.physicsOn);
}

// Walking again high above the ground is a long fall, faster than a tile a step near its end.
TEST_F(FreeFlight, WalkingFromAnyHeightLandsOnAFloorOneTileThick) {
  fillRow(20, 1, worldSize - 1);  // its top is at y = 336
  // Steps of flight up (or down, when negative) at 30 a step from the start at y = 4800.
  for (int flight = -140; flight <= 100; flight += 6) {
    SCOPED_TRACE(testing::Message() << "walking from y = " << 4800.0 + 30.0 * flight);
    // A new figure drops the speed, ground contact and walking mode left from the previous height.
    gameState.player = Character(&guySheet, &puffSheet, 800.0, 4800.0);
    game.platform.keys = {flight < 0 ? key::Down : key::Up};
    step(flight < 0 ? -flight : flight);
    game.platform.keys = {key::Tab};
    printedWhile(1);
    game.platform.keys.clear();
    ASSERT_TRUE(gameState.player.physicsOn);
    // The limit makes a figure that falls through the floor fail the test instead of looping
    // forever.
    for (int k = 0; k < 1000 && !gameState.player.onGround; ++k) step();
    EXPECT_TRUE(gameState.player.onGround);
    EXPECT_EQ(gameState.player.y, 336.0 + 16.0);
  }
}

TEST_F(FreeFlight, MemoriesAreNeverCollected) {
  fillRow(10, 1, worldSize - 1);
  gameState.storyMode = false;
  // Row 10 has its top at 11 * 16 = 176, so y = 192 stands the figure on it, within ten units of
  // every memory.
  gameState.player = Character(&guySheet, &puffSheet, 400.0, 192.0);
  gameState.player.physicsOn = true;
  for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(400.0 + k, 190.0);
  step(30);
  // Calling the touch handler directly covers it even if the steps above never reached it.
  memoryTouched(gameState.memories[0]);
  for (const Memory& memory : gameState.memories) {
    EXPECT_TRUE(memory.visible);
    EXPECT_TRUE(memory.children.empty());
  }
  EXPECT_EQ(gameState.memoriesLeft, 10);
  EXPECT_FALSE(gameState.storyMode);
  EXPECT_EQ(game.playCount("sound/crunch.ogg"), 0);
}

}  // namespace
