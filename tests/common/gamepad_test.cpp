#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "case_name.h"
#include "game/build_mode.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "game/player/character.h"
#include "game/player/story.h"
#include "play_field.h"
#include "test_game.h"

namespace {

using namespace key;

// Every key the game reads anywhere, so each case also shows which keys the pad leaves alone.
const std::vector<int> everyKey{Escape, Tab, Left, Right, Up, Down, A, B, S, Z, Digit0, F1, F1 + 9};

// A pad with the stick pushed right and up and every button the game reads held.
GamepadState everythingHeld(bool connected) {
  // padLeft and padRight are held together, so the result must name opposing keys too. connected
  // is the caller's choice: the same input with it off has to count for nothing.
  return {.connected = connected,
          .stickX = 1.0,
          .stickY = 1.0,
          .south = true,
          .leftShoulder = true,
          .rightShoulder = true,
          .padLeft = true,
          .padRight = true,
          .padUp = true,
          .padDown = true};
}

struct PadKeysCase {
  const char* name;
  GamepadState pad;
  // The complete set: a key of everyKey missing here must read as not held.
  std::set<int> held;
};

// GoogleTest prints a failing case through this; without it the parameter would show as raw bytes.
std::ostream& operator<<(std::ostream& out, const PadKeysCase& c) {
  return out << c.name;
}

class PadKeys : public ::testing::TestWithParam<PadKeysCase> {};

TEST_P(PadKeys, HoldExactlyTheirKeys) {
  const PadKeysCase& c = GetParam();
  for (int key : everyKey) EXPECT_EQ(padHolds(c.pad, key), c.held.contains(key)) << "key " << key;
}

// The stick has to pass 0.5, so 0.51 counts and 0.5 itself does not. Each axis is judged alone:
// 0.9 across with 0.3 up gives Right only, and -0.7 on both gives Left and Down.
INSTANTIATE_TEST_SUITE_P(
    Gamepad, PadKeys,
    ::testing::Values(
        PadKeysCase{"connected at rest", {.connected = true}, {}},
        PadKeysCase{"stick right past the dead zone", {.connected = true, .stickX = 0.51}, {Right}},
        PadKeysCase{"stick right on the dead zone", {.connected = true, .stickX = 0.5}, {}},
        PadKeysCase{"stick full left", {.connected = true, .stickX = -1.0}, {Left}},
        PadKeysCase{"stick a little left", {.connected = true, .stickX = -0.3}, {}},
        PadKeysCase{"stick up", {.connected = true, .stickY = 0.9}, {Up}},
        PadKeysCase{"stick down", {.connected = true, .stickY = -0.9}, {Down}},
        PadKeysCase{"stick right and a little up",
                    {.connected = true, .stickX = 0.9, .stickY = 0.3},
                    {Right}},
        PadKeysCase{"stick down and left",
                    {.connected = true, .stickX = -0.7, .stickY = -0.7},
                    {Left, Down}},
        PadKeysCase{"pad left", {.connected = true, .padLeft = true}, {Left}},
        PadKeysCase{"pad right", {.connected = true, .padRight = true}, {Right}},
        PadKeysCase{"pad up", {.connected = true, .padUp = true}, {Up}},
        PadKeysCase{"pad down", {.connected = true, .padDown = true}, {Down}},
        PadKeysCase{"pad left against the stick right",
                    {.connected = true, .stickX = 1.0, .padLeft = true},
                    {Left, Right}},
        PadKeysCase{"south button", {.connected = true, .south = true}, {Z}},
        PadKeysCase{"left shoulder", {.connected = true, .leftShoulder = true}, {A}},
        PadKeysCase{"right shoulder", {.connected = true, .rightShoulder = true}, {A}},
        PadKeysCase{"everything at once", everythingHeld(true), {Left, Right, Up, Down, Z, A}},
        PadKeysCase{"disconnected with everything at once", everythingHeld(false), {}}),
    caseName<PadKeysCase>);

TEST(Gamepad, ControlsAreTheKeyboardOrThePad) {
  TestGame game;
  for (const bool keyboard : {false, true})
    for (const bool pad : {false, true}) {
      // Keys outlast a round of the loop, so they are cleared before the next mix.
      game.platform.keys.clear();
      if (keyboard) game.platform.press(Z);
      game.platform.pad = {.connected = true, .south = pad};
      EXPECT_EQ(controlDown(Z), keyboard || pad) << "keyboard " << keyboard << ", pad " << pad;
      // The keyboard's own reading is never the pad's.
      EXPECT_EQ(keyDown(Z), keyboard);
    }
}

// What a step leaves of the figure, to compare runs step by step.
struct FigureStep {
  double x, y, vx, vy;
  int frame, animState;
  bool onGround;
  int jumpSounds, footsteps;
  // Compares the doubles exactly. Two runs with the same input go through the same arithmetic, so
  // even a difference in the last digit means the input was taken differently.
  bool operator==(const FigureStep&) const = default;
};

// Lets a failed comparison of two runs show its steps in words and numbers.
std::ostream& operator<<(std::ostream& out, const FigureStep& s) {
  return out << "x " << s.x << " y " << s.y << " vx " << s.vx << " vy " << s.vy << " frame "
             << s.frame << " state " << s.animState << (s.onGround ? " on ground" : " in the air")
             << " jumps " << s.jumpSounds << " footsteps " << s.footsteps;
}

struct SameAsKeysCase {
  const char* name;
  std::vector<int> keys;  // held on the keyboard beside the pad
  GamepadState pad;
  std::vector<int> sameAs;  // the keyboard keys the run must match, with no pad
  bool flying = false;
};

std::ostream& operator<<(std::ostream& out, const SameAsKeysCase& c) {
  return out << c.name;
}

constexpr int floorRow = 10;
// The top of row 10 lies at (10 + 1) * 16 = 176, and the figure's y is 16 above its feet, so it
// stands at 192.
constexpr double floorStandY = (floorRow + 1) * 16 + 16;

class SameAsKeys : public ::testing::TestWithParam<SameAsKeysCase> {
 protected:
  // Startup tuning and a bare world with one floor give every case the same ground, whatever ran
  // before it.
  void SetUp() override {
    useStartupTuning();
    clearWorld();
    fillRow(floorRow, 1, worldSize - 1);
  }

  // Holds the input for 40 steps, lets go for 60 and holds it again for 60, so that a jump lands
  // and needs the fresh press again; the figure starts at rest on the floor.
  std::vector<FigureStep> run(const std::vector<int>& keys, const GamepadState& pad, bool flying) {
    // A new figure drops the speed, frame and place left by the run before, so two runs can differ
    // only through their input.
    gameState.player = Character(&guySheet, &puffSheet, 400.0, floorStandY);
    // Flying is simply physics switched off.
    gameState.player.physicsOn = !flying;
    gameState.player.onGround = true;
    // Play counts keep growing over the runs of one test, so the count at the start is taken off
    // each reading.
    const int jumpsBefore = game.playCount("sound/step.ogg");
    const int footstepsBefore = game.playCount("sound/step2.ogg");
    std::vector<FigureStep> steps;
    for (const auto& [down, count] : {std::pair{true, 40}, {false, 60}, {true, 60}}) {
      // Keyboard and pad are let go at the same step, so a case that mixes them has one clear
      // release.
      game.platform.keys = down ? std::set<int>(keys.begin(), keys.end()) : std::set<int>{};
      game.platform.pad = down ? pad : GamepadState{};
      for (int k = 0; k < count; ++k) {
        const Character& figure = gameState.player;
        gameState.player.update();
        steps.push_back({figure.x, figure.y, figure.vx, figure.vy, figure.frame, figure.animState,
                         figure.onGround, game.playCount("sound/step.ogg") - jumpsBefore,
                         game.playCount("sound/step2.ogg") - footstepsBefore});
      }
    }
    return steps;
  }

  TestGame game;
  SpriteSheet guySheet = sheetOf(pictures::guy, 1);
  SpriteSheet puffSheet = sheetOf(pictures::puff, 2);
};

TEST_P(SameAsKeys, MovesTheFigureStepForStep) {
  const SameAsKeysCase& c = GetParam();
  // The keyboard run sets the standard, with the pad in its default state.
  const std::vector<FigureStep> expected = run(c.sameAs, {}, c.flying);
  // Cases that must match standing still have no keys in sameAs and equal the idle run by design,
  // so the check is left out for them.
  if (!c.sameAs.empty()) {
    // The keyboard run is not the figure left alone, so the comparison proves something.
    ASSERT_NE(expected, run({}, {}, c.flying));
  }
  EXPECT_EQ(run(c.keys, c.pad, c.flying), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Gamepad, SameAsKeys,
    ::testing::Values(
        SameAsKeysCase{
            "stick right runs like Right", {}, {.connected = true, .stickX = 0.8}, {Right}},
        SameAsKeysCase{"pad left runs like Left", {}, {.connected = true, .padLeft = true}, {Left}},
        SameAsKeysCase{
            "stick inside the dead zone stands", {}, {.connected = true, .stickX = 0.4}, {}},
        SameAsKeysCase{"shoulder walks like A",
                       {},
                       {.connected = true, .stickX = 1.0, .rightShoulder = true},
                       {A, Right}},
        SameAsKeysCase{"south button jumps like Z", {}, {.connected = true, .south = true}, {Z}},
        SameAsKeysCase{"south button and stick left jump left like Z and Left",
                       {},
                       {.connected = true, .stickX = -1.0, .south = true},
                       {Left, Z}},
        SameAsKeysCase{"the pad and the keyboard together count once",
                       {Right, Z},
                       {.connected = true, .stickX = 1.0, .south = true},
                       {Right, Z}},
        SameAsKeysCase{"keyboard beside a pad at rest", {Left, A}, {.connected = true}, {Left, A}},
        SameAsKeysCase{"keyboard jump with the shoulder walking",
                       {Z},
                       {.connected = true, .stickX = 1.0, .leftShoulder = true},
                       {Z, Right, A}},
        SameAsKeysCase{"disconnected pad does nothing", {}, everythingHeld(false), {}},
        SameAsKeysCase{
            "stick up flies like Up", {}, {.connected = true, .stickY = 0.9}, {Up}, true},
        SameAsKeysCase{"pad down and shoulder fly slowly like Down and A",
                       {},
                       {.connected = true, .leftShoulder = true, .padDown = true},
                       {Down, A},
                       true},
        SameAsKeysCase{"stick down and right flies like Down and Right",
                       {},
                       {.connected = true, .stickX = 0.7, .stickY = -0.7},
                       {Down, Right},
                       true}),
    caseName<SameAsKeysCase>);

class PadStory : public ::testing::Test {
 protected:
  // page is read from the story's frame and prompt from its visible flag.
  struct Page {
    int page;
    bool prompt, storyMode;
    bool operator==(const Page&) const = default;
  };

  // Holds the input too early, lets go until the prompt shows, then holds it until chapter one
  // is over, and records the story after every step.
  std::vector<Page> run(const std::vector<int>& keys, const GamepadState& pad) {
    // Starts the story over, since the run before may have left it on a later page.
    gameState.story = Story(&promptSheet);
    gameState.storyMode = true;
    std::vector<Page> pages;
    const auto stepWith = [&](bool down, int count) {
      game.platform.keys = down ? std::set<int>(keys.begin(), keys.end()) : std::set<int>{};
      game.platform.pad = down ? pad : GamepadState{};
      for (int k = 0; k < count; ++k) {
        gameState.story.update();
        pages.push_back({gameState.story.frame, gameState.story.visible, gameState.storyMode});
      }
    };
    stepWith(true, pageWait - 1);
    stepWith(false, pageWait);
    // With a wait of 90 the three stretches are 89, 90 and 181 steps. The last has room for a turn
    // at its first step and two more, each a full wait later: 1 + 2 * 90 = 181.
    stepWith(true, 2 * pageWait + 1);
    return pages;
  }

  static constexpr int pageWait = editorBuild ? 5 : 90;
  TestGame game;
  SpriteSheet promptSheet = sheetOf(pictures::pressz, 9);
};

TEST_F(PadStory, SouthButtonPagesLikeZ) {
  // Pinned to a known end below, since two runs that never paged would be equal too.
  const std::vector<Page> withZ = run({Z}, {});
  // Chapter one is over after its three pages.
  ASSERT_EQ(withZ.back(), (Page{3, false, false}));
  EXPECT_EQ(run({}, {.connected = true, .south = true}), withZ);
  // Other buttons and a disconnected pad never page.
  const std::vector<Page> idle = run({}, {});
  // Leaves out only the button that stands for Z, so the stick, the directions and the shoulders
  // are all shown not to page.
  GamepadState allButSouth = everythingHeld(true);
  allButSouth.south = false;
  EXPECT_EQ(run({}, allButSouth), idle);
  EXPECT_EQ(run({}, {.connected = false, .south = true}), idle);
  // Left alone, the story waits on page 0 with its prompt showing and story mode on.
  EXPECT_EQ(idle.back(), (Page{0, true, true}));
}

}  // namespace
