/*
 * Checks the timing of the drone sounds and the physics of the memories, by running world ticks
 * and reading the sounds played and the shared game state. droneCountdown falls until a sound is
 * due, and droneIndex says which of the six comes next. The last test steps a GameLoop instead, to
 * show that story mode holds the world still.
 */
#include <vector>

#include "app/game_loop.h"
#include "world_fixture.h"

namespace {

class Drones : public WorldTest {};

TEST_F(Drones, PlayAfterAMinuteThenEveryFortySecondsInTheirOrder) {
  // Stand-ins for drone1, drone5, drone3, drone2, drone4 and drone6.
  gameState.droneSounds = {40, 41, 42, 43, 44, 45};
  struct Mark {
    int tick;
    std::vector<SoundSource> playedSoFar;
  };
  // 3600 ticks are the minute and 2400 the forty seconds, so the sixth sound comes at 3600 + 5 *
  // 2400 = 15600 and the first one again at 18000.
  const Mark marks[] = {
      {3599, {}},
      {3600, {40}},
      {5999, {40}},
      {6000, {40, 41}},
      {3600 + 5 * 2400, {40, 41, 42, 43, 44, 45}},
      {3600 + 6 * 2400 - 1, {40, 41, 42, 43, 44, 45}},
      {3600 + 6 * 2400, {40, 41, 42, 43, 44, 45, 40}},
  };
  // One count runs through all the marks, so they must stand in rising order.
  int tick = 0;
  for (const Mark& mark : marks) {
    while (tick < mark.tick) {
      worldTick();
      ++tick;
    }
    EXPECT_EQ(game.sound.played, mark.playedSoFar) << "after tick " << tick;
  }
  EXPECT_EQ(gameState.droneIndex, 1);
  EXPECT_EQ(gameState.droneCountdown, 2400);
}

TEST_F(Drones, ADelayedCountdownPlaysLater) {
  gameState.droneSounds = {40, 41, 42, 43, 44, 45};
  gameState.droneCountdown = 10;
  for (int tick = 0; tick < 9; ++tick) worldTick();
  EXPECT_TRUE(game.sound.played.empty());
  worldTick();
  EXPECT_EQ(game.sound.played, (std::vector<SoundSource>{40}));
}

TEST_F(Drones, EveryTickUpdatesTheTenMemories) {
  for (Memory& memory : gameState.memories) {
    memory.physicsOn = true;
    memory.mass = 1.0;
    memory.size = 1.0;
    memory.x = 4000.0;
    memory.y = 4000.0;
  }
  worldTick();
  for (const Memory& memory : gameState.memories) EXPECT_LT(memory.vy, 0.0);
}

TEST_F(Drones, StandStillWhileTheStoryShows) {
  gameState.droneSounds = {40, 41, 42, 43, 44, 45};
  // One tick from due: a single world tick during the story would already play a sound.
  gameState.droneCountdown = 1;
  Memory& memory = gameState.memories[0];
  memory.physicsOn = true;
  memory.mass = 1.0;
  memory.size = 1.0;
  memory.x = 4000.0;
  memory.y = 4000.0;
  GameLoop loop;
  gameState.storyMode = true;
  for (int step = 0; step < 100; ++step) loop.step();
  EXPECT_TRUE(game.sound.played.empty());
  EXPECT_EQ(gameState.droneCountdown, 1);
  EXPECT_EQ(memory.y, 4000.0);

  gameState.storyMode = false;
  loop.step();
  EXPECT_EQ(game.sound.played, (std::vector<SoundSource>{40}));
  EXPECT_LT(memory.y, 4000.0);
}

}  // namespace
