#include "game/player/memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game_state.h"
#include "test_game.h"

namespace {

TEST(Memory, StandsStillWhereItWasPlacedWithTheStateSheets) {
  TestGame game;
  const Memory memory(1234.5, -7.25);
  EXPECT_EQ(memory.x, 1234.5);
  EXPECT_EQ(memory.y, -7.25);
  EXPECT_EQ(memory.sheet, &gameState.tapiocaSheet);
  EXPECT_EQ(memory.effectSheet, &gameState.crumbSheet);
  EXPECT_FALSE(memory.physicsOn);
  EXPECT_TRUE(memory.visible);
  EXPECT_TRUE(memory.facingRight);
  EXPECT_EQ(memory.frame, 0);
}

TEST(Memory, LoopsItsEightFramesOneEverySixSteps) {
  TestGame game;
  gameState.memories[0] = Memory(100.0, 200.0);
  Memory& memory = gameState.memories[0];
  std::vector<int> frames;
  for (int k = 0; k < 55; ++k) {
    memory.update();
    frames.push_back(memory.frame);
  }
  // The first frame shows for the six steps before the timer passes 6, then each for six.
  std::vector<int> expected(6, 0);
  // Entries 0 to 5 here are frame 1, and 42 to 47 wrap to 8 % 8 = 0. The last, 48, is frame 1
  // again, so the 55 steps cover a full loop and the start of the next.
  for (int k = 0; k < 49; ++k) expected.push_back((k / 6 + 1) % 8);
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(memory.x, 100.0);
  EXPECT_EQ(memory.y, 200.0);
}

}  // namespace
