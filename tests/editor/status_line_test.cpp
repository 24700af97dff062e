#include "editor/status_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/game_loop.h"
#include "case_name.h"
#include "editor/editor.h"
#include "editor/recovery_files.h"
#include "editor_fixture.h"
#include "game/world/object_file.h"
#include "game/world/world_image.h"
#include "play_field.h"

namespace {

using Kind = RecordingRenderer::Kind;

struct PointerCase {
  std::string name;
  StatusFacts facts;
  std::string expected;
};

// Fills the fields one by one from a flat list, which keeps the table of cases short. A tile of
// nullopt stands for a pointer outside the world, where there is no cell to name.
StatusFacts facts(std::int64_t row, std::int64_t column, std::optional<std::int32_t> tile,
                  int brush, double x, double y, bool flying) {
  StatusFacts result;
  result.row = row;
  result.column = column;
  result.tile = tile;
  result.brush = brush;
  result.playerX = x;
  result.playerY = y;
  result.flying = flying;
  return result;
}

class PointerText : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerText, NamesTheCellTheBrushAndTheFigure) {
  EXPECT_EQ(pointerText(GetParam().facts), GetParam().expected);
}

// The cases cover the edges of the wording: codes without a name are given by number, for the cell
// as for the brush, a position outside the world still shows its row and column, and numbers drop
// needless decimals, so 808 stays 808 and 1e7 becomes 1e+07.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerText,
    ::testing::Values(
        PointerCase{"a rock under the pointer while flying",
                    facts(304, 53, Rock, Block, 808, 4808, true),
                    "row 304 column 53: rock | brush block | flying at 808, 4808"},
        PointerCase{"an empty cell of row 0 while walking",
                    facts(0, 7, Empty, Rock, 808.25, 4808.75, false),
                    "row 0 column 7: empty | brush rock | walking at 808.25, 4808.75"},
        PointerCase{
            "a background cell, with the empty brush",
            facts(12, 499, BlockBigB, Empty, -3.5, 1e7, true),
            "row 12 column 499: background big block | brush empty | flying at -3.5, 1e+07"},
        PointerCase{"beyond the world", facts(-17, 500, std::nullopt, BlockBig, 0, 0, true),
                    "row -17 column 500: outside the world | brush big block | flying at 0, 0"},
        PointerCase{"a code no tile has", facts(5, 5, 9, 7, 1, 2, true),
                    "row 5 column 5: tile 9 | brush tile 7 | flying at 1, 2"}),
    caseName<PointerCase>);

// The outcome of a save is joined on with a bar when there is one; an empty outcome adds no bar.
// Whether edits are unsaved is told apart from it, as a failed save leaves them unsaved.
TEST(StatusText, SaysWhetherThereAreUnsavedEditsAndHowTheLastSaveWent) {
  EXPECT_EQ(savedText(false, ""), "no unsaved edits");
  EXPECT_EQ(savedText(true, ""), "unsaved edits");
  EXPECT_EQ(savedText(false, "Saved"), "no unsaved edits | Saved");
  EXPECT_EQ(savedText(true, "FAILED: data/world.tga: Permission denied"),
            "unsaved edits | FAILED: data/world.tga: Permission denied");
}

// Findings in which the listed memories (numbered from 0) cannot be reached and the best run
// misses them and those of `missed` too.
Reachability findingsWithout(const std::vector<int>& unreachable, bool loveBird,
                             const std::vector<int>& missed = {}) {
  Reachability result;
  level::Verdict& verdict = result.verdict;
  verdict.settles = true;
  verdict.reachable.fill(true);
  for (const int k : unreachable) verdict.reachable[static_cast<std::size_t>(k)] = false;
  verdict.collected = verdict.reachable;
  for (const int k : missed) verdict.collected[static_cast<std::size_t>(k)] = false;
  verdict.perchReached = loveBird;
  verdict.roomBesideBird = true;
  return result;
}

CheckState verdictOf(const Reachability& found) {
  CheckState check;
  check.verdict = &found.verdict;
  return check;
}

TEST(StatusText, GivesTheVerdictOnALineAndEachOfItsDetailsOnOneBelow) {
  EXPECT_EQ(verdictLines(findingsWithout({}, true).verdict),
            std::vector<std::string>{"can be finished: one run collects all 10 memories"});
  EXPECT_EQ(
      verdictLines(findingsWithout({6}, false, {2}).verdict),
      (std::vector<std::string>{"cannot be finished: the best run found collects 8 of 10 memories",
                                "it misses memories 3 and 7", "memory 7 cannot be reached at all",
                                "love bird: cannot be reached"}));
}

TEST(StatusText, TheLinesRunFromTheNoticeToTheCellUnderThePointer) {
  StatusLine line;
  line.start(true);
  line.step(facts(1, 2, Empty, Empty, 3, 4, true));
  line.report("Saved");
  const std::string pointer = "row 1 column 2: empty | brush empty | flying at 3, 4";
  EXPECT_EQ(line.lines(false, {}), (std::vector<std::string>{"no unsaved edits | Saved", pointer}));
  const Reachability found = findingsWithout({4}, true);
  EXPECT_EQ(line.lines(true, verdictOf(found)),
            (std::vector<std::string>{
                recoveryNotice, "cannot be finished: the best run found collects 9 of 10 memories",
                "it misses memory 5", "memory 5 cannot be reached at all",
                "no unsaved edits | Saved", pointer}));
  // A check that could not run says so where its verdict would stand.
  CheckState failed;
  failed.failed = true;
  EXPECT_EQ(line.lines(false, failed),
            (std::vector<std::string>{searchFailedText, "no unsaved edits | Saved", pointer}));
  line.toggle();  // hiding dismisses the notice
  line.toggle();
  EXPECT_EQ(line.lines(true, {}).front(), "no unsaved edits | Saved");
}

// A verdict that a check under way makes stale stays for half a second, then the line says that
// the search goes on, counting the seconds.
TEST(StatusText, SaysThatTheSearchGoesOnOnceItHasRunForHalfASecond) {
  StatusLine line;
  line.start(false);
  const Reachability found = findingsWithout({}, true);
  CheckState check = verdictOf(found);
  const struct {
    int steps;
    const char* expected;
  } cases[] = {
      {0, "can be finished: one run collects all 10 memories"},
      {StatusLine::overdueSteps, "can be finished: one run collects all 10 memories"},
      {StatusLine::overdueSteps + 1, "still searching the edited world (1 s)"},
      {61, "still searching the edited world (2 s)"},
      {600, "still searching the edited world (10 s)"},
  };
  for (const auto& c : cases) {
    check.searchingSteps = c.steps;
    EXPECT_EQ(line.lines(false, check).front(), c.expected) << c.steps << " steps";
  }
  check.verdict = nullptr;
  check.searchingSteps = 0;
  EXPECT_EQ(line.lines(false, check).front(), "no unsaved edits") << "a first check";
  check.searchingSteps = 31;
  EXPECT_EQ(line.lines(false, check).front(), "still searching the edited world (1 s)");
}

TEST(StatusText, ASavesOutcomeShowsForThreeSeconds) {
  StatusLine line;
  line.start(false);
  line.report("Saved");
  for (int k = 1; k < StatusLine::outcomeSteps; ++k) line.step({});
  EXPECT_EQ(line.lines(false, {}).front(), "no unsaved edits | Saved");
  line.step({});
  EXPECT_EQ(line.lines(false, {}).front(), "no unsaved edits");
  line.report("FAILED: data: Not a directory");
  line.step({});
  EXPECT_EQ(line.lines(false, {}).front(), "no unsaved edits | FAILED: data: Not a directory");
}

// The status line as the editor draws it, read back from the frames it drew: the test's font has
// every letter solid, 8 units wide, and spaces 4.
class ShownStatusLine : public EditorTest {
 protected:
  void step(int count = 1) {
    for (int k = 0; k < count; ++k) editorStep(808, 4808, 808.0, 4808.0);
  }

  // Holds the key for three steps before letting go, so a key that acted on each step it is down
  // would act three times and spoil the counts in the tests.
  void press(int key) {
    game.platform.press(key);
    step(3);
    game.platform.release(key);
    step();
  }

  // The status line's text in the last overlay, line by line from the top.
  std::vector<std::string> drawnLines() {
    game.renderer.calls.clear();
    drawEditorOverlay();
    std::map<int, std::string, std::greater<>> lines;
    std::map<int, int> pens;
    for (const auto& frame : game.renderer.frames()) {
      if (frame.sheet->frameCount != font::frameCount || frame.frame >= font::characterCount)
        continue;
      // The line's letters begin at its left edge, on its bands; the labels of marks stand
      // elsewhere.
      if (frame.y % font::frameHeight != 0 || (!lines.contains(frame.y) && frame.x != 1)) continue;
      std::string& line = lines[frame.y];
      int& pen = pens.try_emplace(frame.y, 2).first->second;
      for (; pen < frame.x + font::inkLeft; pen += font::spaceAdvance) line += ' ';
      line += static_cast<char>(font::firstCharacter + frame.frame);
      pen += font::frameWidth;
    }
    std::vector<std::string> result;
    result.reserve(lines.size());
    for (const auto& [y, line] : lines) result.push_back(line);
    return result;
  }
};

TEST_F(ShownStatusLine, IsHiddenAtStartAndHTogglesItOncePerPress) {
  step();
  EXPECT_TRUE(drawnLines().empty());
  game.platform.press(key::H);
  // Twenty steps with H down must toggle once, not twenty times, which would leave the line hidden
  // again. The two lines are the one on edits and the one on the pointer; no search has ended, so
  // there are no findings.
  step(20);
  EXPECT_EQ(drawnLines().size(), 2u);
  game.platform.release(key::H);
  step();
  press(key::H);
  EXPECT_TRUE(drawnLines().empty());
  // With Control down 'H' is no key of its own.
  game.platform.press(key::LeftControl);
  press(key::H);
  EXPECT_TRUE(drawnLines().empty());
}

TEST_F(ShownStatusLine, FollowsThePointerTheFigureAndTheEdits) {
  press(key::H);
  gameState.tileMap[304 * worldSize + 53] = Rock;
  game.platform.mouse = {500, 200};  // the point (858, 4874): row 304, column 53
  step();
  EXPECT_EQ(drawnLines(), (std::vector<std::string>{
                              "no unsaved edits",
                              "row 304 column 53: rock | brush empty | flying at 808, 4808"}));

  gameState.editorBrush = Block;
  game.platform.buttons = {mouse::Left};
  // One step paints the block, and the next, after the release, takes in that the figure now
  // walks.
  step();
  game.platform.buttons.clear();
  gameState.player.physicsOn = true;
  step();
  EXPECT_EQ(drawnLines(),
            (std::vector<std::string>{
                "unsaved edits", "row 304 column 53: block | brush block | walking at 808, 4808"}));

  CapturedOutput output;
  press(key::S);
  EXPECT_EQ(drawnLines().front(), "no unsaved edits | Saved");
}

TEST_F(ShownStatusLine, ShowsWhyASaveFailedAndWhereTheSavedStartIsStuck) {
  press(key::H);
  gameState.player = Character(nullptr, nullptr, 808.0, 4808.0);
  gameState.tileMap[301 * worldSize + 50] = Rock;
  CapturedOutput output;
  press(key::S);
  EXPECT_EQ(drawnLines().front(),
            "no unsaved edits | Saved, but the start lies inside solid cells");

  // Saved from elsewhere, the line says where the start moved to, and what is wrong there.
  press(key::S);
  EXPECT_EQ(drawnLines().front(),
            "no unsaved edits | Saved, but the start lies inside solid cells");
  game.platform.press(key::S);
  editorStep(900, 4900, 900.0, 4900.0);
  game.platform.release(key::S);
  editorStep(900, 4900, 900.0, 4900.0);
  EXPECT_EQ(drawnLines().front(), "no unsaved edits | Saved; the start moved to 900, 4900");
  gameState.tileMap[305 * worldSize + 56] = Rock;
  game.platform.press(key::S);
  editorStep(900, 4890, 900.0, 4890.0);
  game.platform.release(key::S);
  editorStep(900, 4890, 900.0, 4890.0);
  EXPECT_EQ(
      drawnLines().front(),
      "no unsaved edits | Saved; the start moved to 900, 4890, which lies inside solid cells");

  std::filesystem::remove_all("data");
  writeBytes("data", {1, 2, 3});
  press(key::S);
  EXPECT_EQ(drawnLines().front(), "no unsaved edits | FAILED: data/world.tga: Not a directory");
}

TEST_F(ShownStatusLine, IsDrawnFirstWithItsBandBehindTheLettersAndTheBrushPreviewLast) {
  press(key::H);
  gameState.editorBrush = Rock;
  step();
  game.renderer.calls.clear();
  drawEditorOverlay();
  const auto frames = game.renderer.frames();
  ASSERT_GE(frames.size(), 2u);
  const auto firstBand = std::find_if(frames.begin(), frames.end(), [](const auto& frame) {
    return frame.frame == font::bandFrame;
  });
  ASSERT_NE(firstBand, frames.begin());
  EXPECT_TRUE(std::all_of(frames.begin(), firstBand,
                          [](const auto& frame) { return frame.frame < font::characterCount; }));
  // Two lines, each on a band across the whole 400-unit view (the start's label has a band of
  // its own higher up).
  const auto bands = std::count_if(frames.begin(), frames.end(), [](const auto& frame) {
    return frame.frame == font::bandFrame && frame.y < 2 * font::frameHeight;
  });
  EXPECT_EQ(bands, 2 * 400 / font::frameWidth);
  EXPECT_EQ(frames[frames.size() - 2].sheet, &terrainSheet(Rock));
  EXPECT_EQ(frames.back().sheet, &gameState.editorSheet);
}

TEST_F(ShownStatusLine, ShowsAtStartWithTheNoticeWhenUnsavedEditsWereFound) {
  // Both files must be there before startEditor, which looks for them and then shows the line
  // without a press of H.
  writeBytes(worldRecoveryPath, worldImageBytes());
  writeBytes(objectRecoveryPath, objectFileBytes(1.0, 2.0));
  {
    CapturedOutput output;
    startEditor();
  }
  step();
  EXPECT_EQ(drawnLines().front(), recoveryNotice);
  press(key::H);
  EXPECT_TRUE(drawnLines().empty());
  // Hiding the line dismissed the notice, so the second press brings back the two usual lines
  // alone.
  press(key::H);
  EXPECT_EQ(drawnLines().size(), 2u) << "the notice came back";
}

TEST_F(ShownStatusLine, StaysHiddenWithoutItsFont) {
  // The font must be gone before startEditor; the editor then has to run without it and draw no
  // line, even when H asks for one.
  std::filesystem::remove(font::picturePath);
  {
    CapturedOutput output;
    startEditor();
  }
  press(key::H);
  EXPECT_TRUE(drawnLines().empty());
}

// Undo and redo say on the status line what they took back or put back, for three seconds, or
// that there was nothing; every kind of edit by its own name.
TEST_F(ShownStatusLine, UndoAndRedoSayWhatTheyDid) {
  press(key::H);
  const auto undo = [this] {
    game.platform.press(key::LeftControl);
    press(key::Z);
    game.platform.release(key::LeftControl);
  };
  const auto redo = [this] {
    game.platform.press(key::LeftControl);
    press(key::Y);
    game.platform.release(key::LeftControl);
  };
  // The line of the edits, just above the pointer's.
  const auto said = [this] {
    const std::vector<std::string> lines = drawnLines();
    return lines.size() < 2 ? std::string() : lines[lines.size() - 2];
  };

  gameState.editorBrush = Rock;
  game.platform.buttons = {mouse::Left};
  for (const int x : {400, 432, 464}) {  // columns 50, 51 and 52 of row 301
    game.platform.mouse = {x, 300};
    step();
  }
  game.platform.buttons.clear();
  step();
  undo();
  EXPECT_EQ(said(), "no unsaved edits | Undid: stroke of 3 cells");
  redo();
  EXPECT_EQ(said(), "unsaved edits | Redid: stroke of 3 cells");
  step(StatusLine::outcomeSteps);
  EXPECT_EQ(said(), "unsaved edits");

  press(key::F1 + 2);
  undo();
  EXPECT_EQ(said(), "unsaved edits | Undid: memory 3");
  press(key::B);
  undo();
  EXPECT_EQ(said(), "unsaved edits | Undid: love bird");

  // A rectangle of rock from column 50 to 52, rows 300 and 301, with Control held through the
  // drag: the stroke's three cells of row 301 are rock already, so it changes three.
  game.platform.press(key::LeftControl);
  game.platform.mouse = {400, 300};
  game.platform.buttons = {mouse::Left};
  step();
  game.platform.mouse = {464, 332};
  step();
  game.platform.buttons.clear();
  step();
  game.platform.release(key::LeftControl);
  step();
  undo();
  EXPECT_EQ(said(), "unsaved edits | Undid: rectangle of 3 cells");

  // Shift and a click paint a line from the stroke's last cell, 52, to column 56.
  game.platform.press(key::LeftShift);
  game.platform.mouse = {592, 300};
  game.platform.buttons = {mouse::Left};
  step();
  game.platform.buttons.clear();
  step();
  game.platform.release(key::LeftShift);
  undo();
  EXPECT_EQ(said(), "unsaved edits | Undid: line of 4 cells");

  // The stroke's three cells selected, copied and pasted two rows higher.
  game.platform.press(key::LeftControl);
  game.platform.press(key::LeftShift);
  game.platform.mouse = {400, 300};
  game.platform.buttons = {mouse::Left};
  step();
  game.platform.mouse = {464, 300};
  step();
  game.platform.buttons.clear();
  step();
  game.platform.release(key::LeftShift);
  press(key::C);
  game.platform.mouse = {400, 236};
  press(key::V);
  game.platform.release(key::LeftControl);
  undo();
  EXPECT_EQ(said(), "unsaved edits | Undid: paste of 3 cells");

  undo();
  EXPECT_EQ(said(), "no unsaved edits | Undid: stroke of 3 cells");
  undo();
  EXPECT_EQ(said(), "no unsaved edits | Nothing to undo");
}

// When the editor asks for a check: the first time the line shows, then whenever an edit has
// ended or the start has moved; never in the middle of a stroke, and not again for a save that
// changes nothing.
TEST_F(ShownStatusLine, ChecksTheWorldAgainAfterEachEditAndShowsTheNewestFindings) {
  gameState.player = Character(nullptr, nullptr, 808.0, 4808.0);
  startEditor();
  step(5);
  EXPECT_TRUE(searches->started.empty()) << "a check before anyone asked for one";
  press(key::H);
  ASSERT_EQ(searches->started.size(), 1u);
  EXPECT_EQ(searches->worlds.back().start.x, 808.0);

  searches->ends.push_back({searches->started.back(), findingsWithout({6}, false)});
  step();
  const std::string sevenUnreachable =
      "cannot be finished: the best run found collects 9 of 10 memories";
  EXPECT_EQ(drawnLines().front(), sevenUnreachable);

  gameState.editorBrush = Rock;
  game.platform.mouse = {500, 200};
  game.platform.buttons = {mouse::Left};
  step(3);
  game.platform.mouse = {520, 200};
  step(3);
  EXPECT_EQ(searches->started.size(), 1u) << "a check while the stroke is still painted";
  EXPECT_EQ(drawnLines().front(), sevenUnreachable) << "the last findings stay until new ones come";
  game.platform.buttons.clear();
  step();
  ASSERT_EQ(searches->started.size(), 2u);
  EXPECT_EQ(searches->worlds.back().tileMap[304 * worldSize + 53], Rock);

  CapturedOutput output;
  press(key::S);
  EXPECT_EQ(searches->started.size(), 2u) << "the save left the start where it was";
  editorStep(900, 4808, 900.0, 4808.0);
  game.platform.press(key::S);
  editorStep(900, 4808, 900.0, 4808.0);
  game.platform.release(key::S);
  editorStep(900, 4808, 900.0, 4808.0);
  ASSERT_EQ(searches->started.size(), 3u) << "the save moved the start";
  EXPECT_EQ(searches->worlds.back().start.x, 900.0);

  game.platform.press(key::LeftControl);
  press(key::Z);
  game.platform.release(key::LeftControl);
  ASSERT_EQ(searches->started.size(), 4u) << "the undo changed the world";
  EXPECT_EQ(searches->worlds.back().tileMap[304 * worldSize + 53], Empty);

  // A search that fails leaves no findings on the line rather than old ones, and says so until
  // the next check is asked for.
  searches->ends.push_back({searches->started.back(), std::nullopt});
  step();
  EXPECT_EQ(drawnLines().front(), searchFailedText);
  game.platform.press(key::LeftControl);
  press(key::Y);
  game.platform.release(key::LeftControl);
  ASSERT_EQ(searches->started.size(), 5u) << "the redo changed the world";
  EXPECT_NE(drawnLines().front(), searchFailedText) << "said of a check still under way";
}

// The live check as the editor runs it: the world is checked when the line first shows and again
// after each stroke and undo, in search processes of its own, while the editor goes on stepping.
TEST_F(ShownStatusLine, TellsWithinStepsOfAStrokeThatAMemoryCanNoLongerBeReached) {
  constexpr double floorTop = 11.0 * tileSize;
  constexpr int room = 36;
  useStartupTuning();
  clearWorld();
  fillRow(10, 2, 60);
  for (int k = 0; k < 10; ++k) gameState.memories[k] = Memory(150.0 + 40.0 * k, floorTop + 8.0);
  gameState.memories[3] = Memory(room * tileSize + 8.0, floorTop + 8.0);
  gameState.loveBird = LoveBird(720.0, floorTop);
  gameState.player = Character(nullptr, nullptr, 100.0, floorTop + 20.0);
  useSearchRunner(backgroundSearchRunner);
  startEditor();

  // Steps on, a millisecond apart, until the line's first line is the given one; only a check
  // that never ends runs into the guard.
  const auto awaitFirstLine = [this](const std::string& wanted) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < guard) {
      step();
      if (const std::vector<std::string> lines = drawnLines(); lines.front() == wanted) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL() << "the status line never said \"" << wanted << "\"";
  };
  press(key::H);
  awaitFirstLine("can be finished: one run collects all 10 memories");

  // One stroke walls memory 4 (F4's) into a room too low to enter. With the figure at
  // (808, 4808) the cursor point is (608 + mx / 2, 4958 - my / 2), in the row below the cell's.
  const auto pointAt = [](int row, int column) {
    return MousePosition{2 * (column * tileSize + 8 - 608), 2 * (4958 - (row - 1) * tileSize - 8)};
  };
  gameState.editorBrush = Block;
  game.platform.buttons = {mouse::Left};
  const std::pair<int, int> wall[] = {{11, room - 2}, {11, room + 2}, {12, room - 2},
                                      {12, room - 1}, {12, room},     {12, room + 1},
                                      {12, room + 2}};
  for (const auto& [row, column] : wall) {
    game.platform.mouse = pointAt(row, column);
    step();
  }
  ASSERT_EQ(cell(12, room), Block);
  ASSERT_EQ(cell(11, room - 2), Block);
  game.platform.buttons.clear();
  awaitFirstLine("cannot be finished: the best run found collects 9 of 10 memories");
  EXPECT_EQ(drawnLines()[1], "it misses memory 4");
  EXPECT_EQ(drawnLines()[2], "memory 4 cannot be reached at all");

  game.platform.press(key::LeftControl);
  press(key::Z);
  game.platform.release(key::LeftControl);
  ASSERT_EQ(cell(12, room), Empty);
  awaitFirstLine("can be finished: one run collects all 10 memories");
}

}  // namespace
