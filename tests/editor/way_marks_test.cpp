#include "editor/way_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/game_loop.h"
#include "editor_fixture.h"

namespace {

using Kind = RecordingRenderer::Kind;
using Call = RecordingRenderer::Call;

// Memories 2 and 8 (numbered as their keys) and the love bird cannot be reached.
Reachability findingsWithout(const std::vector<int>& unreachable, bool loveBird) {
  Reachability found;
  found.verdict.reachable.fill(true);
  for (const int k : unreachable) found.verdict.reachable[static_cast<std::size_t>(k)] = false;
  found.verdict.perchReached = loveBird;
  return found;
}

class WayMarks : public EditorTest {
 protected:
  WayMarks() {
    gameState.player.x = 1000.5;
    gameState.player.y = 2000.25;
    for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(900.0 + 20 * k, 1950.5 + k);
    gameState.loveBird = LoveBird(1100.0, 2040.0);
  }

  // The marks drawn, and the text of each label, by its band's lower-left corner.
  struct Drawn {
    std::vector<Call> marks;  // the marks and the arrows, in drawing order
    std::map<std::pair<int, int>, std::string> labels;
  };

  Drawn draw(const Reachability* found, int zoom, WorldPoint start = {-1e6, -1e6},
             int bottom = 24) {
    game.renderer.calls.clear();
    drawWayMarks(font, found, EditorView(zoom, gameState.player.x, gameState.player.y), start,
                 bottom);
    Drawn drawn;
    // A label is its letters, then its bands from its corner on.
    std::string letters;
    bool inBands = false;
    for (const Call& call : game.renderer.frames()) {
      const bool band = call.frame == font::bandFrame;
      if (band && !inBands) drawn.labels[{call.x, call.y}] = std::exchange(letters, "");
      inBands = band;
      if (call.frame == font::markFrame || call.frame >= font::arrowFrame)
        drawn.marks.push_back(call);
      else if (call.frame < font::characterCount)
        letters += static_cast<char>(font::firstCharacter + call.frame);
    }
    return drawn;
  }

  // Where the loop's own frame shows each memory and the bird, in view units.
  std::map<const GameObject*, std::pair<int, int>> shownByTheLoop() {
    GameLoop loop;
    game.renderer.calls.clear();
    loop.drawFrame();
    double shiftX = 0.0;
    double shiftY = 0.0;
    std::map<const GameObject*, std::pair<int, int>> shown;
    for (const auto& call : game.renderer.calls) {
      if (call.kind == Kind::Push) {
        shiftX = call.cameraX;
        shiftY = call.cameraY;
      }
      if (call.kind != Kind::Frame) continue;
      for (const Memory& memory : gameState.memories)
        if (call.sheet == &gameState.tapiocaSheet && call.x == static_cast<int>(memory.x) &&
            call.y == static_cast<int>(memory.y))
          shown[&memory] = {call.x + static_cast<int>(shiftX), call.y + static_cast<int>(shiftY)};
      if (call.sheet == &gameState.loveBirdSheet)
        shown[&gameState.loveBird] = {call.x + static_cast<int>(shiftX),
                                      call.y + static_cast<int>(shiftY)};
    }
    return shown;
  }

  // Every letter is 8 units wide in this font.
  const FontSheet font{{55, font::frameWidth, font::frameHeight, 0, 0, font::frameCount}, [] {
                         std::array<int, font::characterCount> advances{};
                         advances.fill(8);
                         return advances;
                       }()};
};

TEST_F(WayMarks, SitJustAboveTheMemoriesAndTheBirdThatCannotBeReachedWithTheirNumbers) {
  const auto shown = shownByTheLoop();
  ASSERT_EQ(shown.size(), 11u);
  const Reachability found = findingsWithout({1, 7}, false);
  const Drawn drawn = draw(&found, nearestZoom);
  ASSERT_EQ(drawn.marks.size(), 3u);
  for (const auto& mark : drawn.marks) EXPECT_EQ(mark.frame, font::markFrame);
  // The mark's tip, the middle of its bottom, just above the memory's 8 x 8 picture, and the
  // number just right of the mark.
  for (const auto& [index, mark] : {std::pair{1, drawn.marks[0]}, std::pair{7, drawn.marks[1]}}) {
    const auto [x, y] = shown.at(&gameState.memories[static_cast<std::size_t>(index)]);
    EXPECT_EQ(mark.x + font::frameWidth / 2, x) << "memory " << index;
    EXPECT_EQ(mark.y, y + 3) << "memory " << index;
    const auto label = drawn.labels.find({x + 5, y + 3});
    ASSERT_NE(label, drawn.labels.end()) << "memory " << index;
    EXPECT_EQ(label->second, std::to_string(index + 1));
  }
  const auto [birdX, birdY] = shown.at(&gameState.loveBird);
  EXPECT_EQ(drawn.marks[2].x, birdX);
  EXPECT_EQ(drawn.marks[2].y, birdY + 20);
  EXPECT_EQ(drawn.labels.size(), 2u);

  const Reachability everything = findingsWithout({}, true);
  EXPECT_TRUE(draw(&everything, nearestZoom).marks.empty());
}

// A memory out of the view gets an arrow at the view's edge, on the line from the middle of the
// view's free part (above the status line) to the memory, pointing along it, with its number
// on the inner side.
TEST_F(WayMarks, PointTheWayToAMemoryOutOfViewFromTheEdge) {
  // The view shows x 800 to 1200 and y 1866 to 2166; its free part begins 24 units up, so its
  // middle is the view point (200, 162).
  const struct {
    const char* name;
    double x;
    double y;
    int direction;
    double arrowX;  // the arrow's middle, in view units
    double arrowY;
  } cases[] = {
      {"far right, level with the middle", 3000.0, 2028.0, 0, 392.0, 162.0},
      {"high above", 1000.0, 7000.0, 2, 200.0, 292.0},
      {"far left", -500.0, 2028.0, 4, 8.0, 162.0},
      {"below, under the status line", 1000.0, 1870.0, 6, 200.0, 32.0},
      {"down and left, along the diagonal", 1000.0 - 3000.0, 2028.0 - 3000.0, 5, 70.0, 32.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gameState.memories[4] = Memory(c.x, c.y);
    const Reachability found = findingsWithout({4}, true);
    const Drawn drawn = draw(&found, nearestZoom);
    ASSERT_EQ(drawn.marks.size(), 1u);
    const Call& arrow = drawn.marks.front();
    EXPECT_EQ(arrow.frame, font::arrowFrame + c.direction);
    EXPECT_NEAR(arrow.x + 4, c.arrowX, 1.0);
    EXPECT_NEAR(arrow.y + 6, c.arrowY, 1.0);
    ASSERT_EQ(drawn.labels.size(), 1u);
    const auto& [corner, text] = *drawn.labels.begin();
    EXPECT_EQ(text, "5");
    // Inside the view, nearer its middle than the arrow.
    const double labelX = corner.first + 5.0;
    const double labelY = corner.second + 6.0;
    EXPECT_LT(std::hypot(labelX - 200.0, labelY - 162.0),
              std::hypot(c.arrowX - 200.0, c.arrowY - 162.0));
  }
}

TEST_F(WayMarks, FartherOutLeaveTheNumbersToTheObjectsMarksAndShowNoStart) {
  gameState.memories[6] = Memory(900.0, 99999.0);
  gameState.memories[7] = Memory(std::nan(""), 2000.0);
  const Reachability found = findingsWithout({1, 6, 7}, true);
  const Drawn drawn = draw(&found, 2, {1000.0, 2000.0});
  ASSERT_EQ(drawn.marks.size(), 2u) << "no mark for a memory where no number is";
  EXPECT_EQ(drawn.marks[0].frame, font::markFrame);
  EXPECT_EQ(drawn.marks[1].frame, font::arrowFrame + 2);
  ASSERT_EQ(drawn.labels.size(), 1u);
  EXPECT_EQ(drawn.labels.begin()->second, "7");
}

TEST_F(WayMarks, LabelTheSavedStartAtZoomOneWithOrWithoutFindings) {
  // The start at (1000, 2000) shows at the view point (199, 133), since the view's middle is
  // 16 units above the figure; the label, 39 units wide, stands in the middle above it.
  const Drawn drawn = draw(nullptr, nearestZoom, {1000.0, 2000.0});
  EXPECT_TRUE(drawn.marks.empty());
  const auto label = drawn.labels.find({178, 133});
  ASSERT_NE(label, drawn.labels.end());
  EXPECT_EQ(label->second, "start");
  EXPECT_TRUE(draw(nullptr, nearestZoom, {1000.0, 1870.0}).labels.empty())
      << "a start behind the status line";
}

}  // namespace
