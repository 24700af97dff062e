#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "app/game_loop.h"
#include "editor/editor.h"
#include "editor_fixture.h"

namespace {

// The mouse at the window's centre is over the view's centre, which shows the point one tile
// above the player's position.
const MousePosition centre{400, 300};

TEST_F(EditorTest, EachFunctionKeyMovesOnlyItsOwnMemoryToThePointUnderThePointer) {
  game.platform.mouse = {420, 280};  // the point (1000 + 10, 2000 + 16 + 10)
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE("F" + std::to_string(k));
    // Gives the memories distinct places that no key press here produces, so that a wrongly moved
    // one shows.
    for (int m = 0; m < 10; ++m) {
      gameState.memories[m].x = -1.0 - m;
      gameState.memories[m].y = -100.0 - m;
    }
    game.platform.press(key::F1 + k - 1);
    // The expected 1010 and 2026 have no fraction, so the point must come from the whole numbers
    // and not from 1000.9 and 2000.9.
    editorStep(1000, 2000, 1000.9, 2000.9);
    // A key left down would move its memory again in the next round and fail the check of the
    // others.
    game.platform.release(key::F1 + k - 1);

    for (int m = 0; m < 10; ++m) {
      if (m == k - 1) {
        EXPECT_EQ(gameState.memories[m].x, 1010.0);
        EXPECT_EQ(gameState.memories[m].y, 2026.0);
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
  // Set to the opposite of a new memory's value, so that the comparison below fails if the flag is
  // merely left alone.
  memory.visible = !Memory(0.0, 0.0).visible;
  memory.addChild(std::make_unique<GameObject>());
  game.platform.mouse = centre;
  game.platform.press(key::F1);

  editorStep(300, 400, 300.0, 400.0);

  // Comparing with a newly built memory keeps the test right if the starting values change.
  const Memory fresh(300.0, 400.0);
  EXPECT_EQ(memory.x, 300.0);
  EXPECT_EQ(memory.y, 416.0);
  EXPECT_EQ(memory.frame, fresh.frame);
  EXPECT_EQ(memory.frameTimer, fresh.frameTimer);
  EXPECT_EQ(memory.visible, fresh.visible);
  EXPECT_TRUE(memory.children.empty());
}

// Where F1 puts a memory is where the pointer shows it, and in the cell the pointer paints.
TEST_F(EditorTest, AMemoryShowsUnderThePointerInTheCellThatThePointerPaints) {
  const struct {
    int px = 0;
    int py = 0;
    MousePosition mouse;
  } cases[] = {{808, 4808, {400, 300}},  {808, 4808, {0, 0}},    {808, 4808, {799, 599}},
               {1000, 2000, {421, 277}}, {3001, 923, {13, 555}}, {877, 7777, {250, 31}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "figure " << c.px << ", " << c.py << ", mouse " << c.mouse.x
                                    << ", " << c.mouse.y);
    gameState.tileMap.assign(worldSize * worldSize, Empty);
    gameState.editorBrush = Rock;
    gameState.player.x = c.px;
    gameState.player.y = c.py;
    game.platform.mouse = c.mouse;
    game.platform.buttons = {mouse::Left};
    game.platform.press(key::F1);
    editorStep(c.px, c.py, c.px, c.py);
    game.platform.release(key::F1);

    const Memory& memory = gameState.memories[0];
    const auto painted = std::find(gameState.tileMap.begin(), gameState.tileMap.end(), Rock);
    ASSERT_NE(painted, gameState.tileMap.end());
    const auto cell = static_cast<int>(painted - gameState.tileMap.begin());
    EXPECT_EQ(cellIndex(memory.y), cell / worldSize);
    EXPECT_EQ(cellIndex(memory.x), cell % worldSize);

    game.renderer.calls.clear();
    GameLoop loop;
    loop.drawFrame();
    double shiftX = 0.0;
    double shiftY = 0.0;
    bool shown = false;
    for (const auto& call : game.renderer.calls) {
      if (call.kind == RecordingRenderer::Kind::Push) {
        shiftX = call.cameraX;
        shiftY = call.cameraY;
      }
      if (call.kind != RecordingRenderer::Kind::Frame || call.sheet != &gameState.tapiocaSheet ||
          call.x != static_cast<int>(memory.x))
        continue;
      // The window pixel's centre in view units, y upward.
      const double pointerX = (c.mouse.x + 0.5) / 2.0;
      const double pointerY = 300.0 - (c.mouse.y + 0.5) / 2.0;
      EXPECT_NEAR(call.x + shiftX, pointerX, 1.0);
      EXPECT_NEAR(call.y + shiftY, pointerY, 1.0);
      shown = true;
    }
    EXPECT_TRUE(shown);
    // Each case is a click of its own, not a stroke from the case before.
    game.platform.buttons.clear();
    editorStep(c.px, c.py, c.px, c.py);
  }
}

struct PlaceCase {
  std::string name;
  int px;
  int py;
  MousePosition mouse;
  double memoryX;
  double memoryY;
  // The bird's corner is a multiple of 16: in FarAway, 2147483647 / 16 truncates to 134217727, and
  // 16 times that is 2147483632.
  double birdX;
  double birdY;
};

// The memory goes to the point under the pointer, the love bird to the lower-left corner of the
// cell under it, also where nothing could be painted.
const PlaceCase placeCases[] = {
    {"InsideTheWorld", 1000, 2000, {420, 280}, 1010, 2026, 1008, 2016},
    // The point (-225, -284): cell column -225 / 16 = -14; row (-284 - 16) / 16 + 1 = -17, as
    // both truncate toward zero.
    {"OutsideTheWindowAndTheWorld", 0, 0, {-50, 900}, -225, -284, -224, -272},
    {"PastTheTopRightOfTheWorld", 8100, 8100, centre, 8100, 8116, 8096, 8112},
    {"FarAway",
     INT_MAX,
     INT_MIN,
     {400, 0},
     2147483647.0,
     -2147483482.0,
     2147483632.0,
     -2147483472.0},
};

void PrintTo(const PlaceCase& place, std::ostream* out) {
  *out << place.name;
}

class EditorPlace : public EditorTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(EditorPlace, MemoryAndLoveBirdGoUnderThePointer) {
  const PlaceCase& place = GetParam();
  game.platform.mouse = place.mouse;
  // The tenth function key, which belongs to the memory at index 9.
  game.platform.press(key::F1 + 9);
  game.platform.press(key::B);

  editorStep(place.px, place.py, place.px, place.py);

  EXPECT_EQ(gameState.memories[9].x, place.memoryX);
  EXPECT_EQ(gameState.memories[9].y, place.memoryY);
  EXPECT_EQ(gameState.loveBird.x, place.birdX);
  EXPECT_EQ(gameState.loveBird.y, place.birdY);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, EditorPlace, ::testing::ValuesIn(placeCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
