#include <gtest/gtest.h>

#include <vector>

#include "game/controls.h"
#include "test_game.h"

namespace {

using namespace key;

// Every key the game reads, letters and others.
const std::vector<int> everyKey{Escape, Tab, Left, Right, Up,     Down,       A,  B,     H,
                                R,      S,   Y,    Z,     Digit0, Digit0 + 3, F1, F1 + 9};

// Control turns letters into commands only where a program has commands: the editor, once it
// has started (its own tests show how). Play alone takes every key as it is.
TEST(ControlKeys, WithoutCommandsControlSilencesNoKey) {
  TestGame game;
  for (const int control : {LeftControl, RightControl})
    for (const int key : everyKey) {
      game.platform.keys = {control, key};
      EXPECT_TRUE(gameKeyDown(key)) << "key " << key << " with control " << control;
      EXPECT_TRUE(controlDown(key)) << "key " << key << " with control " << control;
      EXPECT_TRUE(controlHeld());
    }
}

// Commands take letters, and only letters, as they say.
TEST(ControlKeys, ALetterACommandTookCountsAsUp) {
  struct TakesB final : CommandLetters {
    bool taken(int letter) const override { return letter == B; }
  };
  TestGame game;
  const TakesB takesB;
  useCommandLetters(&takesB);
  for (const int key : everyKey) {
    game.platform.keys = {key};
    EXPECT_EQ(gameKeyDown(key), key != B) << "key " << key;
    EXPECT_EQ(controlDown(key), key != B) << "key " << key;
  }
  useCommandLetters(nullptr);
  game.platform.keys = {B};
  EXPECT_TRUE(gameKeyDown(B));
}

TEST(ControlKeys, ShiftAloneSilencesNothing) {
  TestGame game;
  for (const int key : everyKey) {
    game.platform.keys = {LeftShift, RightShift, key};
    EXPECT_TRUE(gameKeyDown(key)) << "key " << key;
    EXPECT_TRUE(shiftHeld());
    EXPECT_FALSE(controlHeld());
  }
}

TEST(ControlKeys, TheGamepadStillCountsWhileControlIsDown) {
  TestGame game;
  game.platform.keys = {LeftControl};
  game.platform.pad = {.connected = true, .south = true, .leftShoulder = true};
  // Neither Z nor A is held on the keyboard, so both readings come from the pad: the south button
  // stands for Z, a shoulder for A.
  EXPECT_TRUE(controlDown(Z));
  EXPECT_TRUE(controlDown(A));
}

}  // namespace
