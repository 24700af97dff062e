#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/edit_history.h"
#include "editor/editor.h"
#include "editor_fixture.h"

namespace {

// The figure at (808, 4808); the mouse at window x 400 + 32k is over column 50 + k of row 301.
constexpr int playerX = 808;
constexpr int playerY = 4808;

class EditorUndo : public EditorTest {
 protected:
  void step(int count = 1) {
    for (int k = 0; k < count; ++k) editorStep(playerX, playerY, playerX, playerY);
  }

  // One press of a key chord, held for a few steps.
  void press(const std::vector<int>& keys, int steps = 3) {
    for (const int key : keys) game.platform.press(key);
    step(steps);
    for (const int key : keys) game.platform.release(key);
    step();
  }

  void undo() { press({key::LeftControl, key::Z}); }
  void redo() { press({key::RightControl, key::Y}); }

  // A stroke of the left button across the given mouse x positions, one step each, then the
  // button's release.
  void stroke(const std::vector<int>& mouseXs, int mouseY = 300) {
    game.platform.buttons = {mouse::Left};
    for (const int x : mouseXs) {
      game.platform.mouse = {x, mouseY};
      step();
    }
    game.platform.buttons.clear();
    step();
  }

  static TileMap emptyWorld() { return TileMap(worldSize * worldSize, Empty); }
};

TEST_F(EditorUndo, UndoTakesBackAWholeStrokeOfTheWideBrushAndRedoPutsItBack) {
  gameState.editorBrush = Rock;
  game.platform.press(key::A);
  stroke({400, 416, 432, 448, 448});
  game.platform.release(key::A);
  const TileMap painted = gameState.tileMap;
  ASSERT_EQ(cell(301, 53), Rock);
  ASSERT_EQ(cell(300, 49), Rock);

  undo();
  EXPECT_EQ(gameState.tileMap, emptyWorld());
  redo();
  EXPECT_EQ(gameState.tileMap, painted);
  undo();
  press({key::LeftControl, key::LeftShift, key::Z});
  EXPECT_EQ(gameState.tileMap, painted);
}

TEST_F(EditorUndo, EachStrokeIsItsOwnStepAndAStrokeKeepsWhatItPaintedOver) {
  gameState.editorBrush = Block;
  stroke({400, 416});
  const TileMap first = gameState.tileMap;
  gameState.editorBrush = Rock;
  stroke({416, 432});
  ASSERT_EQ(cell(301, 51), Rock);

  undo();
  EXPECT_EQ(gameState.tileMap, first);
  undo();
  EXPECT_EQ(gameState.tileMap, emptyWorld());
}

TEST_F(EditorUndo, APlacingKeyHeldWhileThePointerMovesIsOneStep) {
  gameState.memories[2] = Memory(100.0, 200.0);
  gameState.loveBird = LoveBird(300.0, 400.0);
  for (const int placingKey : {key::F1 + 2, key::B}) {
    game.platform.press(placingKey);
    for (const int x : {400, 420, 440}) {
      game.platform.mouse = {x, 300};
      step();
    }
    game.platform.release(placingKey);
    step();
  }
  const double memoryX = gameState.memories[2].x;
  const double birdX = gameState.loveBird.x;
  ASSERT_EQ(memoryX, 828.0);
  ASSERT_EQ(birdX, 816.0);

  undo();
  EXPECT_EQ(gameState.loveBird.x, 300.0);
  EXPECT_EQ(gameState.loveBird.y, 400.0);
  EXPECT_EQ(gameState.memories[2].x, memoryX);
  undo();
  EXPECT_EQ(gameState.memories[2].x, 100.0);
  EXPECT_EQ(gameState.memories[2].y, 200.0);
  redo();
  redo();
  EXPECT_EQ(gameState.memories[2].x, memoryX);
  EXPECT_EQ(gameState.loveBird.x, birdX);
}

TEST_F(EditorUndo, UndoAndRedoActOncePerPressHoweverLongTheyAreHeld) {
  gameState.editorBrush = Rock;
  for (const int x : {400, 432, 464}) stroke({x});

  press({key::LeftControl, key::Z}, 30);
  EXPECT_EQ(cell(301, 52), Empty);
  EXPECT_EQ(cell(301, 51), Rock);
  press({key::LeftControl, key::Z}, 30);
  press({key::LeftControl, key::Z}, 30);
  EXPECT_EQ(gameState.tileMap, emptyWorld());
  press({key::LeftControl, key::Y}, 30);
  EXPECT_EQ(cell(301, 50), Rock);
  EXPECT_EQ(cell(301, 51), Empty);
}

TEST_F(EditorUndo, TwoHundredAndFiftyStrokesCanAllBeTakenBackOneByOne) {
  gameState.editorBrush = Block;
  constexpr int strokes = 250;
  // Each stroke in a cell of its own: 25 columns and 10 rows, two tiles apart on the window.
  for (int k = 0; k < strokes; ++k) stroke({32 * (k % 25) + 2}, 32 * (k / 25) + 2);
  const auto painted = [] {
    return std::count(gameState.tileMap.begin(), gameState.tileMap.end(), Block);
  };
  ASSERT_EQ(painted(), strokes);
  for (int k = 1; k < strokes; ++k) undo();
  EXPECT_EQ(painted(), 1);
  undo();
  EXPECT_EQ(gameState.tileMap, emptyWorld());
}

TEST_F(EditorUndo, ASaveKeepsTheHistory) {
  gameState.editorBrush = Rock;
  stroke({400});
  CapturedOutput output;
  press({key::S}, 1);
  ASSERT_EQ(output.text(), "SAVING MAP...DONE!\n");
  undo();
  EXPECT_EQ(cell(301, 50), Empty);
  redo();
  EXPECT_EQ(cell(301, 50), Rock);
}

// While Control is down the letters are the editor's commands and nothing else.
TEST_F(EditorUndo, ControlSilencesTheLetterKeys) {
  gameState.editorBrush = Rock;
  gameState.loveBird = LoveBird(300.0, 400.0);
  game.platform.press(key::LeftControl);
  game.platform.press(key::A);
  game.platform.press(key::B);
  stroke({400});
  EXPECT_EQ(cell(301, 50), Rock);
  EXPECT_EQ(cell(300, 49), Empty) << "'A' widened the brush";
  EXPECT_EQ(gameState.loveBird.x, 300.0) << "'B' placed the love bird";
}

TEST_F(EditorUndo, ControlSSavesOncePerPressAndSAloneInEveryStep) {
  const auto saves = [](int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += "SAVING MAP...DONE!\n";
    return text;
  };
  CapturedOutput output;
  game.platform.press(key::LeftControl);
  press({key::S}, 5);
  press({key::S}, 5);
  EXPECT_EQ(output.text(), saves(2));
  // Control let go before 'S', as hands do: 'S' stays part of the command until it is let go.
  game.platform.press(key::S);
  step();
  game.platform.release(key::LeftControl);
  step(2);
  EXPECT_EQ(output.text(), saves(3));
  // 'S' pressed alone saves in every step, as always.
  game.platform.release(key::S);
  step();
  game.platform.press(key::S);
  step(2);
  EXPECT_EQ(output.text(), saves(5));
}

}  // namespace
