#include "game/player/memory.h"

#include <array>
#include <memory>

#include "game/build_mode.h"
#include "game/game_state.h"
#include "game/objects/crumb.h"
#include "game/sound.h"

namespace {
struct CrumbSpeed {
  double x;
  double y;
};

// The burst of a collected memory: twenty crumbs thrown up and to both sides.
constexpr std::array<CrumbSpeed, 20> crumbBurst{{
    {1.25, 0.2},    {-1.0, 0.5},  {-1.25, 1.0},   {-1.6, 0.5},  {0.9, 0.3},
    {0.25, 0.2},    {-0.6, 0.3},  {0.25, 0.1},    {-0.6, 0.2},  {0.3, 0.9},
    {-1.125, 0.22}, {1.2, 1.15},  {1.125, 2.2},   {1.16, 1.15}, {-0.29, 0.23},
    {-0.125, 1.12}, {0.26, 0.23}, {-0.125, 2.11}, {0.26, 1.22}, {-0.13, 0.19},
}};
}  // namespace

Memory::Memory(double atX, double atY) {
  mass = size = friction = 1.0;
  x = atX;
  y = atY;
  sheet = &gameState.tapiocaSheet;
  effectSheet = &gameState.crumbSheet;
  visible = true;
  facingRight = true;
  extentLeft = extentRight = extentUp = extentDown = 1.0;
}

void Memory::think() {
  frameTimer += 1.0;
  if (frameTimer > 6.0) {
    frameTimer -= 6.0;
    frame = (frame + 1) % 8;
  }
}

void memoryTouched(Memory& memory) {
  // Memories are only ever collected in the game; the editor leaves them where they lie.
  if constexpr (!editorBuild) {
    if (!memory.visible) return;
    // The first and the last memory open a chapter of the story instead of bursting. Setting
    // the mode rather than flipping it keeps the story on when both are touched in one step.
    if (gameState.memoriesLeft == 10 || gameState.memoriesLeft == 1) {
      gameState.storyMode = true;
    } else {
      for (const CrumbSpeed& speed : crumbBurst)
        memory.addChild(
            std::make_unique<Crumb>(memory.x, memory.y, speed.x, speed.y, memory.effectSheet));
    }
    playCollectSound();
    memory.visible = false;
  }
}

void playCollectSound() {
  playSound(gameState.crunchSound);
  switch (gameState.memoriesLeft) {
    case 10:
      playSound(gameState.spaceSound);
      gameState.droneCountdown += 5000;
      break;
    case 5:
      playSound(gameState.space2Sound);
      gameState.droneCountdown += 5000;
      break;
    case 1:
      playSound(gameState.doomSound);
      gameState.droneCountdown += 50000;
      break;
    default:
      break;
  }
  gameState.memoriesLeft -= 1;
}
