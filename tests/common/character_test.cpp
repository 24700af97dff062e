#include "game/player/character.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/game_loop.h"
#include "case_name.h"
#include "game/build_mode.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "game/objects/puff.h"
#include "game/picture_catalogue.h"
#include "keyboard_layouts.h"
#include "play_field.h"
#include "test_game.h"

namespace {

// With tiles of 16 and y pointing up, the top of row 10 lies at 176; the figure reaches 16 below
// its position, so it rests at y = 192.
constexpr int floorRow = 10;
// The figure's position when its feet rest on the floor row.
constexpr double floorStandY = (floorRow + 1) * 16 + 16;

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useStartupTuning();
    clearWorld();
    fillRow(floorRow, 1, worldSize - 1);
  }

  // The figure in walking mode, at rest on the floor (or at the given height above it).
  Character& placeFigure(double x = 400.0, double heightAboveFloor = 0.0) {
    // Replaces the whole shared player, so the returned reference names the same object after each
    // call. The figure is given pointers to the fixture's sheets and must not be used once the
    // test has ended.
    gameState.player = Character(&guySheet, &puffSheet, x, floorStandY + heightAboveFloor);
    gameState.player.physicsOn = true;
    gameState.player.onGround = heightAboveFloor == 0.0;
    return gameState.player;
  }

  // Replaces the whole set of held keys; a key left out counts as released, but the figure can
  // notice that only in a step.
  void hold(const std::vector<int>& keys) { game.platform.keys = {keys.begin(), keys.end()}; }

  void step(int count = 1) {
    for (int k = 0; k < count; ++k) gameState.player.update();
  }

  // Runs the steps and counts those in which the figure left the ground upward.
  int jumpsIn(int steps) {
    int jumps = 0;
    for (int k = 0; k < steps; ++k) {
      const bool wasOnGround = gameState.player.onGround;
      step();
      // The jump speed is 2.75, so after one step it is still well above 1, while walking off a
      // ledge gives a downward speed and is not counted.
      if (wasOnGround && gameState.player.vy > 1.0) ++jumps;
    }
    return jumps;
  }

  int footsteps() const { return game.playCount("sound/step2.ogg"); }

  // Puffs thrown with no speed in the step just run: still untouched by any update of their own.
  int newStillPuffs() const {
    int count = 0;
    for (const auto& child : gameState.player.children) {
      const auto* puff = dynamic_cast<const Puff*>(child.get());
      // The three puffs of a jump start with a speed, so this counts just the ones left by running
      // steps. Call it after each single step, since the next update ages them.
      if (puff != nullptr && puff->frameTimer == 0.0 && puff->vx == 0.0 && puff->vy == 0.0) ++count;
    }
    return count;
  }

  TestGame game;
  SpriteSheet guySheet = sheetOf(pictures::guy, 1);
  SpriteSheet puffSheet = sheetOf(pictures::puff, 2);
};

TEST_F(CharacterTest, StartsAtTheGivenPlaceStandingAndFacingRight) {
  const Character figure(&guySheet, &puffSheet, 812.5, -3.25);
  EXPECT_EQ(figure.x, 812.5);
  EXPECT_EQ(figure.y, -3.25);
  EXPECT_EQ(figure.sheet, &guySheet);
  EXPECT_EQ(figure.effectSheet, &puffSheet);
  EXPECT_EQ(figure.physicsOn, !editorBuild);
  EXPECT_TRUE(figure.visible);
  EXPECT_TRUE(figure.facingRight);
  EXPECT_FALSE(figure.onGround);
  EXPECT_EQ(figure.animState, Standing);
  EXPECT_EQ(figure.extentLeft + figure.extentRight, 8.0);
  EXPECT_EQ(figure.extentUp, 8.0);
  EXPECT_EQ(figure.extentDown, 16.0);
}

struct WalkingRuleCase {
  const char* name;
  std::vector<int> keys;
  double vx;
  bool onGround;
  double expectedVx;
  double expectedFriction;
};

class WalkingRules : public CharacterTest, public ::testing::WithParamInterface<WalkingRuleCase> {};

TEST_P(WalkingRules, OneThinkSetsSpeedAndFriction) {
  const WalkingRuleCase& c = GetParam();
  Character& figure = placeFigure();
  figure.vx = c.vx;
  figure.onGround = c.onGround;
  hold(c.keys);
  figure.think();
  EXPECT_NEAR(figure.vx, c.expectedVx, 1e-12) << c.name;
  EXPECT_EQ(figure.friction, c.expectedFriction) << c.name;
}

using key::A;
using key::Left;
using key::Right;

INSTANTIATE_TEST_SUITE_P(
    Character, WalkingRules,
    ::testing::Values(
        WalkingRuleCase{"both arrows from rest go left", {Left, Right}, 0.0, true, -0.04, 0.0},
        WalkingRuleCase{"both arrows keep a rightward walk", {Left, Right}, 0.1, true, 0.139, 0.0},
        WalkingRuleCase{
            "left from slow rightward accelerates left", {Left}, 0.05, true, 0.0095, 0.0},
        WalkingRuleCase{"opposite arrow above 0.2 brakes", {Left}, 0.5, true, 0.455, 0.0},
        WalkingRuleCase{"no arrow above 0.2 brakes the same", {}, 0.5, true, 0.455, 0.0},
        WalkingRuleCase{"opposite arrow leftward brakes", {Right}, -0.5, true, -0.455, 0.0},
        WalkingRuleCase{"just above 0.2 brakes", {}, 0.25, true, 0.2075, 0.0},
        WalkingRuleCase{"just above 0.2 leftward brakes", {Right}, -0.25, true, -0.2075, 0.0},
        WalkingRuleCase{
            "opposite arrow between 0.1 and 0.2: friction only", {Left}, 0.15, true, 0.15, 1.0},
        WalkingRuleCase{"same between 0.1 and 0.2 leftward", {Right}, -0.15, true, -0.15, 1.0},
        WalkingRuleCase{"standing still: friction", {}, 0.0, true, 0.0, 1.0},
        WalkingRuleCase{"right accelerates towards 4", {Right}, 1.0, true, 1.03, 0.0},
        WalkingRuleCase{
            "A held at walking speed: no push, no friction", {A, Right}, 0.9, true, 0.9, 0.0},
        WalkingRuleCase{"A held below walking speed pushes", {A, Right}, 0.5, true, 0.535, 0.0},
        WalkingRuleCase{"A held fast leftward: no push", {A, Left}, -1.5, true, -1.5, 0.0},
        WalkingRuleCase{"in the air no rule applies", {Right}, 2.0, false, 2.0, 1.0},
        WalkingRuleCase{"in the air no brake either", {}, -3.0, false, -3.0, 1.0}),
    caseName<WalkingRuleCase>);

TEST_F(CharacterTest, BothArrowsFromRestWalkLeft) {
  Character& figure = placeFigure();
  hold({Left, Right});
  step(60);
  EXPECT_LT(figure.vx, -0.5);
  EXPECT_LT(figure.x, 400.0 - 10.0);
  EXPECT_FALSE(figure.facingRight);
}

TEST_F(CharacterTest, WalkingWithAHeldStaysNearWalkingSpeed) {
  Character& figure = placeFigure(100.0);
  hold({A, Right});
  step(120);
  // The push stops at 0.9 and returns below it. One push near there adds about (4 - 0.9) * 0.01 =
  // 0.031, so the speed swings between just under 0.9 and about 0.93, inside the bounds.
  for (int k = 0; k < 200; ++k) {
    step();
    ASSERT_GT(figure.vx, 0.88) << "step " << k;
    ASSERT_LT(figure.vx, 0.95) << "step " << k;
  }
  // Without 'A' the same push runs on far past a walk.
  hold({Right});
  step(200);
  EXPECT_GT(figure.vx, 2.0);
}

TEST_F(CharacterTest, HoldingZJumpsOnceAndAFreshPressJumpsAgain) {
  Character& figure = placeFigure();
  hold({key::Z});
  EXPECT_EQ(jumpsIn(300), 1);
  EXPECT_TRUE(figure.onGround);
  EXPECT_EQ(game.playCount("sound/step.ogg"), 1);

  // The release must last one step; without it the figure would see Z as still held.
  hold({});
  step();
  hold({key::Z});
  EXPECT_EQ(jumpsIn(10), 1);
  EXPECT_EQ(game.playCount("sound/step.ogg"), 2);
}

// The figure is steered by the keys labelled Z and A, wherever the layout puts them; the key at
// the US place of Z prints another letter there and does not jump.
TEST_F(CharacterTest, JumpsAndWalksOnTheKeysThatPrintZAndA) {
  struct Keyboard {
    std::string_view layout;
    int printsZ;
    int printsA;
  };
  // Keys are named by their US place: the German layout prints Z at the place of Y, the French one
  // at W, Dvorak at the slash.
  for (const Keyboard keyboard :
       {Keyboard{layouts::german, 'Y', 'A'}, Keyboard{layouts::french, 'W', 'Q'},
        Keyboard{layouts::dvorak, '/', 'A'}}) {
    SCOPED_TRACE(keyboard.layout);
    Character& figure = placeFigure(100.0);
    game.platform.layout = layouts::learn(keyboard.layout);
    // The US place of Z is tried first and must do nothing. Moving on to the place that prints Z
    // is then a fresh press.
    game.platform.positions = {'Z'};
    EXPECT_EQ(jumpsIn(60), 0);
    game.platform.positions = {keyboard.printsZ};
    EXPECT_EQ(jumpsIn(300), 1);

    game.platform.positions = {keyboard.printsA, key::Right};
    step(300);
    EXPECT_GT(figure.vx, 0.85);
    EXPECT_LT(figure.vx, 0.95);
  }
}

// Control changes nothing for the figure; a command that takes 'Z' (the editor's Ctrl+Z, which
// undoes) keeps it from jumping.
TEST_F(CharacterTest, ControlZJumpsUnlessACommandTakesZ) {
  struct TakesZ final : CommandLetters {
    bool taken(int letter) const override { return letter == key::Z; }
  };
  const TakesZ takesZ;
  for (const CommandLetters* commands :
       {static_cast<const CommandLetters*>(nullptr), static_cast<const CommandLetters*>(&takesZ)}) {
    useCommandLetters(commands);
    for (const int control : {key::LeftControl, key::RightControl}) {
      placeFigure();
      hold({control, key::Z});
      EXPECT_EQ(jumpsIn(30), commands == nullptr ? 1 : 0) << "control " << control;
    }
  }
  useCommandLetters(nullptr);
}

TEST_F(CharacterTest, AboveWalkingSpeedWithAHeldOnlyTheAirSlowsTheFigure) {
  Character& figure = placeFigure(100.0);
  figure.vx = 2.0;
  hold({A, Right});
  double expected = 2.0;
  // While the speed is at least 0.9 there is neither push nor friction, so each step takes off
  // just 0.25 percent: 2.0 becomes 1.995. After about 320 steps it drops below 0.9 and the loop
  // ends.
  while (expected >= 0.9) {
    step();
    expected -= expected * 0.0025;
    ASSERT_NEAR(figure.vx, expected, 1e-9);
  }
  // Below a walk the push comes back.
  step();
  EXPECT_GT(figure.vx, expected);
}

TEST_F(CharacterTest, ZThatClosesAChapterJumpsAtTheFirstStepOfPlay) {
  Character& figure = placeFigure();
  GameLoop loop;
  gameState.story = Story(&puffSheet);
  gameState.story.frame = 2;
  gameState.story.pageTimer = 1000.0;
  hold({key::Z});
  loop.step();
  ASSERT_FALSE(gameState.storyMode);
  // The step that closes the chapter must not make the figure jump; the same held Z then counts as
  // a new press in the next step.
  EXPECT_TRUE(figure.onGround);
  loop.step();
  EXPECT_FALSE(figure.onGround);
  EXPECT_GT(figure.vy, 2.0);
}

TEST_F(CharacterTest, JumpThrowsThreePuffsFromJustAboveTheFeet) {
  Character& figure = placeFigure();
  hold({key::Z});
  // think alone is called, so the launch speed and the puffs are seen before drag, gravity or
  // their own updates change them.
  figure.think();
  EXPECT_FALSE(figure.onGround);
  EXPECT_DOUBLE_EQ(figure.vy, 2.75);
  ASSERT_EQ(figure.children.size(), 3u);
  const double speeds[3][2] = {{0.5, 0.0}, {0.0, 0.25}, {-0.5, 0.0}};
  for (int k = 0; k < 3; ++k) {
    const GameObject& puff = *figure.children[k];
    EXPECT_EQ(puff.x, 400.0);
    EXPECT_EQ(puff.y, floorStandY - 16.0 + 4.0);
    EXPECT_EQ(puff.vx, speeds[k][0]);
    EXPECT_EQ(puff.vy, speeds[k][1]);
    EXPECT_EQ(puff.sheet, &puffSheet);
  }
}

TEST_F(CharacterTest, APressStartedInTheAirDoesNotJumpOnLanding) {
  Character& figure = placeFigure(400.0, 60.0);
  hold({key::Z});
  // Z is held from the fall through the landing; the press was used up in the air, so 300 steps
  // bring no jump until a release.
  EXPECT_EQ(jumpsIn(300), 0);
  EXPECT_TRUE(figure.onGround);
  EXPECT_EQ(game.playCount("sound/step.ogg"), 0);

  hold({});
  step();
  hold({key::Z});
  EXPECT_EQ(jumpsIn(10), 1);
}

TEST_F(CharacterTest, WalkingOffALedgeKeepsWalkingFramesUntilTheFallGetsFast) {
  clearWorld();
  fillRow(floorRow, 1, 30);
  Character& figure = placeFigure();
  hold({A, Right});
  int before = footsteps();
  for (int k = 0; k < 1000 && figure.onGround; ++k) {
    // Taken before each step, so the count excludes the step that leaves the ground; a footstep in
    // that very step would fail the check below.
    before = footsteps();
    step();
  }
  ASSERT_FALSE(figure.onGround);
  ASSERT_EQ(figure.animState, Walking);
  int airborneSteps = 0;
  int frameChanges = 0;
  // The walking frames 6 to 13 last until the fall is faster than 2; then Falling takes over at
  // 57. The limit of 100 steps ends the loop if the speed never gets there.
  while (figure.vy >= -2.0) {
    ASSERT_EQ(figure.animState, Walking) << "after " << airborneSteps << " steps in the air";
    ASSERT_GE(figure.frame, 6);
    ASSERT_LE(figure.frame, 13);
    ASSERT_EQ(footsteps(), before);
    const int frameBefore = figure.frame;
    step();
    if (figure.frame != frameBefore) ++frameChanges;
    ASSERT_LT(++airborneSteps, 100);
  }
  EXPECT_GT(airborneSteps, 10);
  // The legs keep moving with the distance travelled.
  EXPECT_GE(frameChanges, 3);
  EXPECT_EQ(figure.animState, Falling);
  EXPECT_EQ(figure.frame, 57);
}

struct CycleCase {
  const char* name;
  std::vector<int> keys;
  int state;
  int stillPuffs;
};

class StepCycle : public CharacterTest, public ::testing::WithParamInterface<CycleCase> {};

// After 300 steps the figure has settled into its state. Eight frame advances make one full cycle,
// 6 to 13 walking or 14 to 21 running, so the count of two footsteps does not depend on the frame
// it starts from.
TEST_P(StepCycle, TwoFootstepsPerEightFrames) {
  const CycleCase& c = GetParam();
  Character& figure = placeFigure(100.0);
  hold(c.keys);
  step(300);
  ASSERT_EQ(figure.animState, c.state) << c.name;
  const int footstepsBefore = footsteps();
  int puffs = 0;
  int advances = 0;
  while (advances < 8) {
    const int frameBefore = figure.frame;
    step();
    ASSERT_EQ(figure.animState, c.state) << c.name;
    if (figure.frame != frameBefore) ++advances;
    // Counted after every step, because a puff stops being new once it has been updated.
    puffs += newStillPuffs();
  }
  EXPECT_EQ(footsteps() - footstepsBefore, 2) << c.name;
  EXPECT_EQ(puffs, c.stillPuffs) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Character, StepCycle,
                         ::testing::Values(CycleCase{"running", {Right}, Running, 2},
                                           CycleCase{"walking", {A, Right}, Walking, 0}),
                         caseName<CycleCase>);

// The frames shown while in a state, with repeats collapsed.
std::vector<int> collapse(const std::vector<int>& frames) {
  // Drops neighbouring repeats only, so a loop stays visible: 54, 54, 55, 56, 54 becomes 54, 55,
  // 56, 54.
  std::vector<int> result;
  for (const int frame : frames)
    if (result.empty() || result.back() != frame) result.push_back(frame);
  return result;
}

// The first n frames of the airborne cycles.
std::vector<int> cycle(std::initializer_list<int> lead, std::initializer_list<int> loop, int n) {
  // Takes lead once, then repeats loop and cuts to n: the falling cycle with n = 8 is 57 to 63,
  // then 61. loop must not be empty when lead is shorter than n, or the filling never ends.
  std::vector<int> result(lead);
  while (static_cast<int>(result.size()) < n) result.insert(result.end(), loop);
  result.resize(n);
  return result;
}

TEST_F(CharacterTest, AirborneStatesCountFramesPastTheSheet) {
  Character& figure = placeFigure();
  hold({key::Z});
  std::vector<int> rising;
  std::vector<int> falling;
  step();
  for (int k = 0; k < 300 && !figure.onGround; ++k) {
    (figure.animState == Rising ? rising : falling).push_back(figure.frame);
    step();
  }
  ASSERT_TRUE(figure.onGround);
  const auto risingShown = collapse(rising);
  const auto fallingShown = collapse(falling);
  // Four entries make the rising loop wrap from 56 to 54 at least once and bring the fall to 60.
  ASSERT_GE(risingShown.size(), 4u);
  ASSERT_GE(fallingShown.size(), 4u);
  EXPECT_EQ(risingShown, cycle({}, {54, 55, 56}, static_cast<int>(risingShown.size())));
  EXPECT_EQ(fallingShown,
            cycle({57, 58, 59, 60}, {61, 62, 63}, static_cast<int>(fallingShown.size())));
  EXPECT_EQ(figure.animState, Standing);
  EXPECT_EQ(figure.frame, 0);
}

TEST_F(CharacterTest, ALongFallLoopsItsLastThreeFrames) {
  Character& figure = placeFigure(400.0, 2000.0);
  std::vector<int> frames;
  for (int k = 0; k < 120; ++k) {
    step();
    if (figure.animState == Falling) frames.push_back(figure.frame);
  }
  ASSERT_EQ(figure.animState, Falling);
  const auto shown = collapse(frames);
  EXPECT_EQ(shown, cycle({57, 58, 59, 60}, {61, 62, 63}, static_cast<int>(shown.size())));
  // More than ten entries mean the four opening frames and at least two full rounds of 61 to 63.
  EXPECT_GT(shown.size(), 10u);
}

struct AnimateCase {
  const char* name;
  int state;
  int frame;
  double timer;
  bool onGround;
  double vx;
  double vy;
  int expectedState;
  int expectedFrame;
  double expectedTimer;
  int footsteps = 0;
  int puffs = 0;
};

class Animate : public CharacterTest, public ::testing::WithParamInterface<AnimateCase> {};

TEST_P(Animate, OneCallMovesTheStateMachine) {
  const AnimateCase& c = GetParam();
  Character& figure = placeFigure();
  figure.animState = c.state;
  figure.frame = c.frame;
  figure.frameTimer = c.timer;
  figure.onGround = c.onGround;
  figure.vx = c.vx;
  figure.vy = c.vy;
  figure.animate();
  EXPECT_EQ(figure.animState, c.expectedState) << c.name;
  EXPECT_EQ(figure.frame, c.expectedFrame) << c.name;
  EXPECT_NEAR(figure.frameTimer, c.expectedTimer, 1e-12) << c.name;
  EXPECT_EQ(footsteps(), c.footsteps) << c.name;
  EXPECT_EQ(static_cast<int>(figure.children.size()), c.puffs) << c.name;
}

// Walking and running add the speed to the timer: 3.5 + 0.6 passes the walk's 4, leaving 0.1 and
// the next frame; running uses 8, so 7.0 + 1.5 leaves 0.5. Standing adds 0.4 and turns at 3.
// Rising and falling add 1 and turn after 3, or after 6 at frame 60. Walking and running frames
// lie 8 apart, so 9 becomes 17 and the legs keep their phase.
INSTANTIATE_TEST_SUITE_P(
    Character, Animate,
    ::testing::Values(
        AnimateCase{"standing starts walking", Standing, 3, 1.0, true, 0.5, 0, Walking, 7, 0.5},
        AnimateCase{"standing breathes", Standing, 5, 2.8, true, 0.1, 0, Standing, 0, 0.2},
        AnimateCase{"walk turns run, phase kept", Walking, 9, 1.5, true, 1.5, 0, Running, 17, 3.0},
        AnimateCase{"run turns walk, phase kept", Running, 17, 2.0, true, -0.5, 0, Walking, 9, 2.5},
        AnimateCase{"walk stops", Walking, 9, 1.5, true, 0.2, 0, Standing, 0, 0.4},
        AnimateCase{"footstep as the walk leaves 10", Walking, 10, 3.5, true, 0.6, 0, Walking, 11,
                    0.1, 1},
        AnimateCase{"walk wraps 13 to 6 quietly", Walking, 13, 3.5, true, 0.6, 0, Walking, 6, 0.1},
        AnimateCase{"footstep and puff as the run leaves 14", Running, 14, 7.0, true, 1.5, 0,
                    Running, 15, 0.5, 1, 1},
        AnimateCase{"run wraps 21 to 14", Running, 21, 7.0, true, 1.5, 0, Running, 14, 0.5},
        AnimateCase{"landing fast runs", Falling, 60, 2.0, true, 1.5, 0, Running, 21, 1.5},
        AnimateCase{"landing slow walks", Rising, 55, 2.0, true, 0.5, 0, Walking, 13, 0.5},
        AnimateCase{"landing still stands", Falling, 62, 2.0, true, 0.1, 0, Standing, 0, 0.4},
        AnimateCase{"off a ledge the walk goes on", Walking, 7, 3.9, false, 0.5, -1.0, Walking, 8,
                    0.4},
        AnimateCase{"the walk goes on down to -2", Walking, 7, 3.9, false, 0.5, -2.0, Walking, 8,
                    0.4},
        AnimateCase{"no footstep off the ground", Walking, 10, 3.9, false, 0.5, -1.0, Walking, 11,
                    0.4},
        AnimateCase{"a fast fall takes over", Walking, 7, 3.9, false, 0.5, -2.5, Falling, 57, 1.0},
        AnimateCase{"pushed up slowly: nothing changes", Standing, 4, 1.0, false, 0.0, 0.5,
                    Standing, 4, 1.0},
        AnimateCase{"rising from the ground", Running, 16, 3.0, false, 1.5, 2.0, Rising, 54, 1.0},
        AnimateCase{"rising loops 56 to 54", Rising, 56, 3.0, false, 0.0, 2.0, Rising, 54, 1.0},
        AnimateCase{"rising slows into the fall", Rising, 56, 3.0, false, 0.0, 0.5, Falling, 57,
                    1.0},
        AnimateCase{"falling pushed up rises", Falling, 61, 3.0, false, 0.0, 1.5, Rising, 54, 1.0},
        AnimateCase{"slow falling frames", Falling, 60, 3.0, false, 0.0, -3.0, Falling, 60, 4.0},
        AnimateCase{"slow phase ends at 61", Falling, 60, 6.0, false, 0.0, -3.0, Falling, 61, 1.0},
        AnimateCase{"falling loop", Falling, 61, 3.0, false, 0.0, -3.0, Falling, 62, 1.0},
        AnimateCase{"falling loops 63 to 61", Falling, 63, 3.0, false, 0.0, -3.0, Falling, 61,
                    1.0}),
    caseName<AnimateCase>);

}  // namespace
