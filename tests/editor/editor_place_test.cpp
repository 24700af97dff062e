#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "editor/editor.h"
#include "editor_fixture.h"

namespace {

// The mouse at the window's centre puts the cursor point on the player's position.
const MousePosition centre{400, 300};

TEST_F(EditorTest, EachFunctionKeyMovesOnlyItsOwnMemoryToTheCursorPoint) {
  game.platform.mouse = {420, 280};  // cursor point (1000 + 10, 2000 + 10)
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE("F" + std::to_string(k));
    for (int m = 0; m < 10; ++m) {
      gameState.memories[m].x = -1.0 - m;
      gameState.memories[m].y = -100.0 - m;
    }
    game.platform.press(key::F1 + k - 1);
    editorStep(1000, 2000, 1000.9, 2000.9);
    game.platform.release(key::F1 + k - 1);

    for (int m = 0; m < 10; ++m) {
      if (m == k - 1) {
        EXPECT_EQ(gameState.memories[m].x, 1010.0);
        EXPECT_EQ(gameState.memories[m].y, 2010.0);
      } else {
        EXPECT_EQ(gameState.memories[m].x, -1.0 - m) << "memory " << m;
        EXPECT_EQ(gameState.memories[m].y, -100.0 - m) << "memory " << m;
      }
    }
  }
}

TEST_F(EditorTest, PlacingAMemoryReplacesItsWholeState) {
  Memory& memory = gameState.memories[0];
  memory.frame = 7;
  memory.frameTimer = 2.5;
  memory.visible = !Memory(0.0, 0.0).visible;
  memory.addChild(std::make_unique<GameObject>());
  game.platform.mouse = centre;
  game.platform.press(key::F1);

  editorStep(300, 400, 300.0, 400.0);

  const Memory fresh(300.0, 400.0);
  EXPECT_EQ(memory.x, 300.0);
  EXPECT_EQ(memory.y, 400.0);
  EXPECT_EQ(memory.frame, fresh.frame);
  EXPECT_EQ(memory.frameTimer, fresh.frameTimer);
  EXPECT_EQ(memory.visible, fresh.visible);
  EXPECT_TRUE(memory.children.empty());
}

struct PlaceCase {
  std::string name;
  int px;
  int py;
  MousePosition mouse;
  double memoryX;
  double memoryY;
  double birdX;
  double birdY;
};

// The memory goes to the cursor point, the love bird to the lower-left corner of the cursor
// cell, also where nothing could be painted.
const PlaceCase placeCases[] = {
    {"InsideTheWorld", 1000, 2000, {420, 280}, 1010, 2010, 1008, 2016},
    // Cursor point (-225, -300): cell column -14, row -18 + 1, truncated toward zero.
    {"OutsideTheWindowAndTheWorld", 0, 0, {-50, 900}, -225, -300, -224, -272},
    {"PastTheTopRightOfTheWorld", 8100, 8100, centre, 8100, 8100, 8096, 8112},
    {"FarAway",
     INT_MAX,
     INT_MIN,
     {400, 0},
     2147483647.0,
     -2147483498.0,
     2147483632.0,
     -2147483472.0},
};

void PrintTo(const PlaceCase& place, std::ostream* out) {
  *out << place.name;
}

class EditorPlace : public EditorTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(EditorPlace, MemoryAndLoveBirdGoToTheCursor) {
  const PlaceCase& place = GetParam();
  game.platform.mouse = place.mouse;
  game.platform.press(key::F1 + 9);
  game.platform.press(key::B);

  editorStep(place.px, place.py, place.px, place.py);

  EXPECT_EQ(gameState.memories[9].x, place.memoryX);
  EXPECT_EQ(gameState.memories[9].y, place.memoryY);
  EXPECT_EQ(gameState.loveBird.x, place.birdX);
  EXPECT_EQ(gameState.loveBird.y, place.birdY);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorPlace, ::testing::ValuesIn(placeCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
