#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "app/game_loop.h"
#include "game/build_mode.h"
#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "test_game.h"

namespace {

// What a pass leaves of the game: the figure, the story, the drones, the memories and how many
// sounds have been started.
struct Moment {
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  int frame = 0;
  bool storyMode = false;
  int page = 0;
  int droneCountdown = 0;
  int droneIndex = 0;
  int memoriesLeft = 0;
  std::size_t plays = 0;
  bool operator==(const Moment&) const = default;
};

// The keys a pass holds: the story paged with 'Z' held, then running right with a jump now and
// then, so that footsteps, jumps, landings, a memory's collect sounds and a drone all play.
std::set<int> playKeys(int pass) {
  std::set<int> keys;
  if (pass < 280) keys.insert(key::Z);
  if (pass >= 300) keys.insert(key::Right);
  if (pass >= 300 && pass % 70 < 12) keys.insert(key::Z);
  return keys;
}

// A run of the whole loop, from start-up through the story into play, over a floor with a memory
// on it; the keys of each pass are those of playKeys and those `extraKeys` adds.
struct GameRun {
  std::vector<Moment> moments;
  std::vector<SoundSource> played;
  std::vector<bool> muted;
};

template <typename ExtraKeys>
GameRun runGame(ExtraKeys extraKeys) {
  TestGame game;
  GameLoop loop;
  EXPECT_TRUE(loop.start());
  const int floorRow = static_cast<int>(loop.startY / 16.0) - 3;
  for (int column = 0; column < worldSize; ++column)
    gameState.tileMap[static_cast<std::size_t>(floorRow) * worldSize + column] = Block;
  GameRun run;
  for (int pass = 0; pass < 1200; ++pass) {
    // A drone soon, and a memory in the figure's way, at the height it runs at.
    if (pass == 300) {
      gameState.droneCountdown = 30;
      gameState.memories[3].x = gameState.player.x + 150.0;
      gameState.memories[3].y = gameState.player.y;
    }
    std::set<int> keys = playKeys(pass);
    keys.merge(extraKeys(pass));
    game.platform.keys = keys;
    EXPECT_TRUE(loop.pass());
    const Character& player = gameState.player;
    run.moments.push_back({player.x, player.y, player.vx, player.vy, player.frame,
                           gameState.storyMode, gameState.story.frame, gameState.droneCountdown,
                           gameState.droneIndex, gameState.memoriesLeft, game.sound.played.size()});
  }
  run.played = game.sound.played;
  run.muted = game.sound.muted;
  return run;
}

TEST(Mute, MIsOnlyHeardByTheSoundEngine) {
  const GameRun plain = runGame([](int) { return std::set<int>{}; });
  // Pressed in the story, held for a long while in play, and tapped again.
  const auto pressesOfM = [](int pass) {
    const bool down =
        (pass >= 100 && pass < 103) || (pass >= 500 && pass < 800) || (pass >= 900 && pass < 901);
    return down ? std::set<int>{key::M} : std::set<int>{};
  };
  const GameRun muted = runGame(pressesOfM);

  // The run really played: into play, with every kind of sound that play makes.
  ASSERT_FALSE(plain.moments.back().storyMode);
  EXPECT_EQ(plain.moments.back().droneIndex, 1);
  if constexpr (!editorBuild) {
    EXPECT_EQ(plain.moments.back().memoriesLeft, 9);
  }
  // The editor's figure flies, making no sound of its own: there are the opening and a drone.
  EXPECT_GT(plain.played.size(), editorBuild ? 1U : 20U);
  EXPECT_TRUE(plain.muted.empty());

  EXPECT_EQ(muted.moments, plain.moments);
  EXPECT_EQ(muted.played, plain.played);
  EXPECT_EQ(muted.muted, (std::vector<bool>{true, false, true}));
}

TEST(Mute, HeldOrWithControlItTogglesAsTheOtherLetterKeys) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::set<int>>> holds;  // from pass, the keys held
    std::vector<bool> expected;
  };
  const std::vector<bool> controlMutes =
      editorBuild ? std::vector<bool>{} : std::vector<bool>{true};
  const Case cases[] = {
      {"a short press", {{10, {key::M}}, {11, {}}}, {true}},
      {"held for ever", {{10, {key::M}}}, {true}},
      {"three presses",
       {{10, {key::M}}, {20, {}}, {30, {key::M}}, {40, {}}, {50, {key::M}}},
       {true, false, true}},
      // In the editor Control makes the letters commands, and M is none of them.
      {"with Control", {{10, {key::LeftControl, key::M}}, {20, {}}}, controlMutes},
      {"Control let go first",
       {{10, {key::LeftControl, key::M}}, {20, {key::M}}, {30, {}}},
       controlMutes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    GameLoop loop;
    ASSERT_TRUE(loop.start());
    std::size_t next = 0;
    for (int pass = 0; pass < 60; ++pass) {
      if (next < c.holds.size() && c.holds[next].first == pass)
        game.platform.keys = c.holds[next++].second;
      ASSERT_TRUE(loop.pass());
    }
    EXPECT_EQ(game.sound.muted, c.expected);
  }
}

}  // namespace
