#include <gtest/gtest.h>

#include <vector>

#include "game/build_mode.h"
#include "game/controls.h"
#include "test_game.h"

namespace {

using namespace key;

// Every key the game reads, letters and others.
const std::vector<int> everyKey{Escape, Tab, Left, Right, Up,     Down,       A,  B,     H,
                                R,      S,   Y,    Z,     Digit0, Digit0 + 3, F1, F1 + 9};

bool isLetter(int key) {
  return key >= 'A' && key <= 'Z';
}

TEST(ControlKeys, EitherControlKeySilencesTheLettersInTheEditorOnly) {
  TestGame game;
  for (const int control : {LeftControl, RightControl})
    for (const int key : everyKey) {
      game.platform.keys = {control, key};
      const bool silenced = editorBuild && isLetter(key);
      EXPECT_EQ(gameKeyDown(key), !silenced) << "key " << key << " with control " << control;
      EXPECT_EQ(controlDown(key), !silenced) << "key " << key << " with control " << control;
      EXPECT_TRUE(controlHeld());
    }
}

TEST(ControlKeys, ALetterPressedWithControlStaysSilentUntilItIsLetGo) {
  TestGame game;
  for (const int letter : {A, B, S, Z}) {
    game.platform.keys = {LeftControl, letter};
    EXPECT_EQ(gameKeyDown(letter), !editorBuild) << "key " << letter;
    game.platform.keys = {letter};  // Control let go first
    EXPECT_EQ(gameKeyDown(letter), !editorBuild) << "key " << letter;
    game.platform.keys = {};
    EXPECT_FALSE(gameKeyDown(letter));
    game.platform.keys = {letter};
    EXPECT_TRUE(gameKeyDown(letter)) << "key " << letter << " pressed again alone";
    // Held alone, then Control joins: the letter belongs to the command from then on.
    game.platform.keys = {letter, RightControl};
    EXPECT_EQ(gameKeyDown(letter), !editorBuild) << "key " << letter;
    game.platform.keys = {letter};
    EXPECT_EQ(gameKeyDown(letter), !editorBuild) << "key " << letter;
    game.platform.keys = {};
    EXPECT_FALSE(gameKeyDown(letter));
  }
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
  EXPECT_TRUE(controlDown(Z));
  EXPECT_TRUE(controlDown(A));
}

}  // namespace
