#include "editor/chord_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "editor/editor.h"
#include "editor_fixture.h"
#include "game/controls.h"
#include "game/world/world_image.h"

namespace {

using namespace key;

// Every key the editor reads, letters and others.
const std::vector<int> everyKey{Escape, Tab, Left, Right, Up,     Down,       A,  B,     H,
                                R,      S,   Y,    Z,     Digit0, Digit0 + 3, F1, F1 + 9};

bool isLetter(int key) {
  return key >= 'A' && key <= 'Z';
}

// The figure at (808, 4808); the mouse at window x 400 + 32k is over column 50 + k of row 301.
class Chords : public EditorTest {
 protected:
  void step(int count = 1) {
    for (int k = 0; k < count; ++k) editorStep(808, 4808, 808.0, 4808.0);
  }
  void hold(int key) {
    game.platform.press(key);
    step();
  }
  void letGo(int key) {
    game.platform.release(key);
    step();
  }
};

TEST_F(Chords, EitherControlKeyTakesTheLettersPressedWithIt) {
  for (const int control : {LeftControl, RightControl})
    for (const int key : everyKey) {
      game.platform.keys = {control, key};
      for (int steps = 0; steps < 3; ++steps) {
        EXPECT_EQ(gameKeyDown(key), !isLetter(key)) << "key " << key << " with " << control;
        EXPECT_EQ(controlDown(key), !isLetter(key)) << "key " << key << " with " << control;
        step();
      }
      game.platform.keys.clear();
      step();
    }
}

TEST_F(Chords, ALetterPressedWithControlStaysTheCommandsUntilItIsLetGo) {
  for (const int letter : {A, B, S, Z}) {
    game.platform.keys = {LeftControl, letter};
    EXPECT_FALSE(gameKeyDown(letter)) << "key " << letter;
    step();
    letGo(LeftControl);  // Control let go first, as hands do
    EXPECT_FALSE(gameKeyDown(letter)) << "key " << letter;
    letGo(letter);
    hold(letter);
    EXPECT_TRUE(gameKeyDown(letter)) << "key " << letter << " pressed again alone";
    letGo(letter);
  }
}

TEST_F(Chords, ALetterHeldBeforeControlKeepsItsMeaningWhileControlIsHeldAndLetGo) {
  for (const int letter : {A, B, S, Z}) {
    hold(letter);
    for (const int control : {LeftControl, RightControl}) {
      hold(control);
      EXPECT_TRUE(gameKeyDown(letter)) << "key " << letter << " with " << control;
      step(2);
      EXPECT_TRUE(controlDown(letter)) << "key " << letter << " with " << control;
      letGo(control);
      EXPECT_TRUE(gameKeyDown(letter)) << "key " << letter << " after " << control;
    }
    letGo(letter);
  }
}

// A hand resting on Z, then Ctrl+S: the save, and nothing undone.
TEST_F(Chords, HoldingZOrYThroughCtrlSUndoesAndRedoesNothing) {
  gameState.editorBrush = Rock;
  game.platform.mouse = {400, 300};
  game.platform.buttons = {mouse::Left};
  step();
  game.platform.buttons.clear();
  step();
  ASSERT_EQ(cell(301, 50), Rock);
  CapturedOutput output;
  hold(Z);
  hold(LeftControl);
  hold(S);
  letGo(S);
  letGo(LeftControl);
  letGo(Z);
  EXPECT_EQ(cell(301, 50), Rock) << "Control joining a held Z undid the stroke";
  EXPECT_EQ(output.text(), "SAVING MAP...DONE!\n");
  std::ifstream saved(worldImagePath, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(saved),
                                std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), 750018u);
  EXPECT_EQ(bytes[18 + 3 * (301 * 500 + 50) + 2], 43) << "the saved cell is not rock";

  // Undone with a chord, then Y held before Control: no redo.
  game.platform.keys = {LeftControl, Z};
  step();
  game.platform.keys.clear();
  step();
  ASSERT_EQ(cell(301, 50), Empty);
  hold(Y);
  hold(RightControl);
  letGo(RightControl);
  letGo(Y);
  EXPECT_EQ(cell(301, 50), Empty) << "Control joining a held Y redid the stroke";
}

// A tap of Control for Ctrl+S in the middle of a stroke of the 3 x 3 brush, over row 307, clear
// of the figure.
TEST_F(Chords, CtrlSDuringAStrokeKeepsTheWideBrushOfAHeldA) {
  gameState.editorBrush = Rock;
  hold(A);
  game.platform.buttons = {mouse::Left};
  game.platform.mouse = {400, 100};
  step();
  CapturedOutput output;
  hold(LeftControl);
  hold(S);
  game.platform.mouse = {464, 100};
  step();
  EXPECT_EQ(cell(306, 53), Rock) << "the brush went narrow while Control was down";
  letGo(S);
  letGo(LeftControl);
  game.platform.mouse = {528, 100};
  step();
  EXPECT_EQ(cell(306, 55), Rock) << "the brush went narrow after Control was let go";
  EXPECT_EQ(output.text(), "SAVING MAP...DONE!\n");
  game.platform.buttons.clear();
  letGo(A);
}

}  // namespace
