#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/game_loop.h"
#include "game/build_mode.h"
#include "game/game_state.h"
#include "test_game.h"

namespace {

using Kind = RecordingRenderer::Kind;

// GoogleTest builds a new fixture for each test, so no loop timing carries over from one to the
// next.
class LoopTest : public ::testing::Test {
 protected:
  // Steps run in story mode, counted by the story's own page timer.
  double storySteps() const { return gameState.story.pageTimer; }

  // Declared before the loop, so it is built first and destroyed last.
  TestGame game;
  GameLoop loop;
};

TEST_F(LoopTest, FirstPassRunsNoStepAndShowsTheFirstStoryPicture) {
  ASSERT_TRUE(loop.start());
  game.renderer.calls.clear();
  ASSERT_TRUE(loop.pass());
  EXPECT_EQ(storySteps(), 0.0);
  EXPECT_EQ(game.platform.swaps, 1);
  // In story mode the frame is the page's picture and nothing of the world.
  const auto& calls = game.renderer.calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, Kind::BeginFrame);
  EXPECT_EQ(calls[1].kind, Kind::Frame);
  EXPECT_EQ(calls[1].sheet, &gameState.story.pictures[0]);
  EXPECT_EQ(calls[1].x, 0);
  EXPECT_EQ(calls[1].y, 0);
  EXPECT_EQ(calls[2].kind, Kind::Present);

  ASSERT_TRUE(loop.pass());
  EXPECT_EQ(storySteps(), 1.0);
}

TEST_F(LoopTest, AStallOfOneSecondIsCaughtUpBeforeTheNextFrame) {
  ASSERT_TRUE(loop.start());
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(loop.pass());
  // The stalled pass itself still runs its usual step; the lost second shows only after its swap,
  // so the next pass has to make it up.
  game.platform.swapSeconds = 1.0;
  ASSERT_TRUE(loop.pass());
  game.platform.swapSeconds = GameLoop::stepLength;
  const double before = storySteps();
  const double stalledUntil = loop.frameTime;
  game.renderer.calls.clear();
  ASSERT_TRUE(loop.pass());
  const double caughtUp = storySteps() - before;
  // One second holds 60 steps; stopping at the first boundary at or past the swap can add one
  // more.
  EXPECT_GE(caughtUp, 60.0);
  EXPECT_LE(caughtUp, 61.0);
  // Simulated time stops at the first step boundary at or past the stalled swap.
  EXPECT_GE(loop.simTime, stalledUntil);
  EXPECT_LT(loop.simTime - GameLoop::stepLength, stalledUntil);
  // All of them before the one frame of the pass.
  EXPECT_EQ(game.renderer.calls.front().kind, Kind::BeginFrame);
  // Five ordinary passes, the stalled one and the one that catches up: seven swaps, so the 60 or
  // so late steps brought no extra frames.
  EXPECT_EQ(game.platform.swaps, 7);
}

TEST_F(LoopTest, AnInstantSwapWaitsForTheNextStepInsteadOfSpinning) {
  game.platform.swapSeconds = 0.0;
  ASSERT_TRUE(loop.start());
  for (int k = 0; k < 30; ++k) ASSERT_TRUE(loop.pass());
  // Every pass after the first finds exactly one step due, because it slept until then.
  EXPECT_EQ(storySteps(), 29.0);
  // The swaps take no time here, so a clock about 30 steps on shows that the loop waited once per
  // pass.
  EXPECT_GT(game.platform.clock, 29 * GameLoop::stepLength);
  EXPECT_LT(game.platform.clock, 31 * GameLoop::stepLength);
}

TEST_F(LoopTest, StoryModeStepsOnlyTheStory) {
  ASSERT_TRUE(loop.start());
  Character& player = gameState.player;
  player.x = 1200.0;
  player.y = 4000.0;
  player.vx = 3.0;
  player.vy = 2.0;
  // With speed set and physics on, a play step would move the figure, so unchanged values below
  // prove that none ran.
  player.physicsOn = true;
  Memory& memory = gameState.memories[4];
  memory.x = 50.0;
  memory.frame = 2;
  memory.frameTimer = 1.5;
  memory.physicsOn = true;
  gameState.droneCountdown = 7;

  for (int k = 0; k < 20; ++k) ASSERT_TRUE(loop.pass());
  EXPECT_EQ(storySteps(), 19.0);
  EXPECT_EQ(player.x, 1200.0);
  EXPECT_EQ(player.y, 4000.0);
  EXPECT_EQ(player.vx, 3.0);
  EXPECT_EQ(player.vy, 2.0);
  EXPECT_EQ(memory.x, 50.0);
  EXPECT_EQ(memory.frame, 2);
  EXPECT_EQ(memory.frameTimer, 1.5);
  EXPECT_EQ(gameState.droneCountdown, 7);
}

TEST_F(LoopTest, PlayDoesNotStepTheStory) {
  ASSERT_TRUE(loop.start());
  gameState.storyMode = false;
  for (int k = 0; k < 10; ++k) ASSERT_TRUE(loop.pass());
  EXPECT_EQ(storySteps(), 0.0);
  // Ten passes run nine steps, as the first finds none due. The comparison allows for rounding in
  // the summed step lengths.
  EXPECT_NEAR(loop.simTime, 9 * GameLoop::stepLength, 1e-9);
}

TEST_F(LoopTest, PlayFrameDrawsFromTheFigureToTheBackdrop) {
  ASSERT_TRUE(loop.start());
  gameState.storyMode = false;
  Character& player = gameState.player;
  player.sheet = &loop.guySheet;
  player.visible = true;
  player.frame = 5;
  player.x = 1000.3;
  player.y = 4500.7;
  game.renderer.calls.clear();
  loop.drawFrame();

  const auto& calls = game.renderer.calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().kind, Kind::BeginFrame);
  // The camera move is searched for because an editor build may draw before it; in the game it
  // directly follows BeginFrame.
  std::size_t push = 0;
  while (push < calls.size() && calls[push].kind != Kind::Push) ++push;
  ASSERT_LT(push + 1, calls.size());
  if (!editorBuild) {
    EXPECT_EQ(push, 1u) << "the game draws nothing before the camera moves";
  }
  // The point above the feet lands on the view centre, rounded down to whole units.
  EXPECT_EQ(calls[push].cameraX, std::floor(200.0 - 1000.3));
  EXPECT_EQ(calls[push].cameraY, std::floor(150.0 - 4516.7));
  EXPECT_EQ(calls[push + 1].kind, Kind::Frame);
  EXPECT_EQ(calls[push + 1].sheet, &loop.guySheet);
  EXPECT_EQ(calls[push + 1].x, 1000);
  EXPECT_EQ(calls[push + 1].y, 4500);

  // Keeps the index of the pop after the push, and the unsigned subtraction below from wrapping.
  ASSERT_GE(calls.size(), push + 6);
  // A play frame ends in five fixed calls: the pop, three dune layers and the backdrop. Counting
  // from the end works however many calls the world makes.
  const std::size_t pop = calls.size() - 5;
  EXPECT_EQ(calls[pop].kind, Kind::Pop);
  const SpriteSheet* layers[] = {&loop.dunes1Sheet, &loop.dunes2Sheet, &loop.dunes3Sheet};
  const double factors[] = {0.75, 0.45, 0.3};
  for (int k = 0; k < 3; ++k) {
    const auto& layer = calls[pop + 1 + k];
    EXPECT_EQ(layer.kind, Kind::Parallax) << k;
    EXPECT_EQ(layer.sheet, layers[k]) << k;
    EXPECT_EQ(layer.cameraX, 1000.3) << k;
    EXPECT_EQ(layer.cameraY, 4500.7 - 16.0) << k;
    EXPECT_EQ(layer.factor, factors[k]) << k;
  }
  const auto& backdrop = calls.back();
  EXPECT_EQ(backdrop.kind, Kind::Frame);
  EXPECT_EQ(backdrop.sheet, &loop.spaceSheet);
  EXPECT_EQ(backdrop.x, 0);
  EXPECT_EQ(backdrop.y, 0);
  EXPECT_EQ(backdrop.frame, 1);
  EXPECT_FALSE(backdrop.mirrored);
}

TEST_F(LoopTest, EscapeHeldAtStartPrintsTheDriverAndEndsWithoutAFrame) {
  writeWholeDataFiles();
  // Held since before the window opened: the window library reports it down only once it has
  // taken in the window's first events.
  game.platform.pendingKeys.insert(key::Escape);
  testing::internal::CaptureStdout();
  const int status = loop.run();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(printed, "Test Vendor\nTest Renderer\n1.1 Test\n");
  EXPECT_EQ(game.platform.swaps, 0);
  for (const auto& call : game.renderer.calls) EXPECT_NE(call.kind, Kind::BeginFrame);
  EXPECT_TRUE(game.platform.terminated);
  EXPECT_EQ(gameState.soundEngine, nullptr);
}

TEST_F(LoopTest, AStartWithoutDataFilesNamesEachInALineAndPlaysOn) {
  testing::internal::CaptureStdout();
  const bool started = loop.start();
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(started);
  EXPECT_EQ(printed,
            "data/world.tga: No such file or directory; the world is empty\n"
            "data/objects: No such file or directory; the default places are kept\n"
            "Test Vendor\nTest Renderer\n1.1 Test\n");
  EXPECT_TRUE(loop.pass());
  EXPECT_EQ(game.platform.swaps, 1);
}

// Each frame is shown once, after everything is drawn, at the size of the window as it is then:
// the full screen's in the game until F11 switches to the 800 x 600 window. F11 acts once for each
// press, however long it is held; the editor keeps its window and ignores it.
TEST_F(LoopTest, EachFrameIsShownAtTheWindowsSizeAndF11SwitchesOncePerPress) {
  game.platform.screen = {1920, 1080};
  ASSERT_TRUE(loop.start());
  EXPECT_EQ(game.platform.displayMode(),
            editorBuild ? DisplayMode::Window : DisplayMode::FullScreen);
  const FramebufferSize full{1920, 1080};
  const FramebufferSize window{800, 600};
  const struct {
    bool held = false;  // F11 during this pass
    FramebufferSize shownAt;
    int switches = 0;  // after this pass
  } passes[] = {{false, full, 0},  {true, full, 1},    {true, window, 1},
                {true, window, 1}, {false, window, 1}, {true, window, 2},
                {false, full, 2},  {true, full, 3},    {false, window, 3}};
  int pass = 0;
  for (const auto& p : passes) {
    if (p.held) {
      game.platform.press(key::F11);
    } else {
      game.platform.release(key::F11);
    }
    game.renderer.calls.clear();
    ASSERT_TRUE(loop.pass());
    const auto& calls = game.renderer.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const auto& call) { return call.kind == Kind::Present; }),
              1)
        << "pass " << pass;
    EXPECT_EQ(calls.back().kind, Kind::Present) << "pass " << pass;
    const FramebufferSize shownAt = editorBuild ? window : p.shownAt;
    EXPECT_EQ(calls.back().x, shownAt.width) << "pass " << pass;
    EXPECT_EQ(calls.back().y, shownAt.height) << "pass " << pass;
    EXPECT_EQ(game.platform.toggles, editorBuild ? 0 : p.switches) << "pass " << pass;
    ++pass;
  }
}

TEST_F(LoopTest, EscapeDuringTheLoopEndsItAfterTheFrame) {
  ASSERT_TRUE(loop.start());
  ASSERT_TRUE(loop.pass());
  game.platform.press(key::Escape);
  // The pass reports the end, yet the swap count still rises to 2, because the frame is finished
  // first.
  EXPECT_FALSE(loop.pass());
  EXPECT_EQ(game.platform.swaps, 2);
}

TEST_F(LoopTest, ClosedWindowEndsThePassWithoutSteppingOrDrawing) {
  ASSERT_TRUE(loop.start());
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(loop.pass());
  game.platform.open = false;
  game.platform.clock += 1.0;
  // Counts are taken just before the pass, which would otherwise run a step and add draw calls.
  const double steps = storySteps();
  const std::size_t calls = game.renderer.calls.size();
  EXPECT_FALSE(loop.pass());
  EXPECT_EQ(storySteps(), steps);
  EXPECT_EQ(game.renderer.calls.size(), calls);
  EXPECT_EQ(game.platform.swaps, 3);

  // A pass that returns false only reports the end; closing the platform and the sound is left to
  // shutdown, which run would reach by itself.
  loop.shutdown();
  EXPECT_TRUE(game.platform.terminated);
  EXPECT_EQ(gameState.soundEngine, nullptr);
}

TEST_F(LoopTest, StartResetsTheClockSoLoadingIsNotCaughtUp) {
  // Stands for 12 seconds spent before the loop starts; left on the clock, they would be some 720
  // steps to catch up.
  game.platform.clock = 12.0;
  ASSERT_TRUE(loop.start());
  EXPECT_EQ(game.platform.clock, 0.0);
  EXPECT_EQ(loop.simTime, 0.0);
  EXPECT_EQ(loop.frameTime, 0.0);
}

}  // namespace
