#include "game/player/character.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

#include "game/build_mode.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "game/objects/puff.h"
#include "game/sound.h"
#include "platform/platform.h"

namespace {
// First frames of the airborne cycles; the figure sheet shows them as frames 22 and 25.
constexpr int risingFrame = 54;
constexpr int fallingFrame = 57;
constexpr int fallingLoopFrame = 61;
}  // namespace

Character::Character(const SpriteSheet* figureSheet, const SpriteSheet* puffSheet, double startX,
                     double startY) {
  mass = size = friction = 1.0;
  x = startX;
  y = startY;
  sheet = figureSheet;
  effectSheet = puffSheet;
  // The editor starts flying so that the level can be toured through walls.
  physicsOn = !editorBuild;
  visible = true;
  facingRight = true;
  extentLeft = extentRight = 4.0;
  extentUp = 8.0;
  extentDown = 16.0;
}

void Character::think() {
  if constexpr (editorBuild) {
    const bool tab = keyDown(key::Tab);
    if (tab && !tabKeyDown) {
      std::cout << "player position: " << x << ", " << y << std::endl;
      physicsOn = !physicsOn;
    }
    tabKeyDown = tab;
  } else {
    if (physicsOn) touchMemories();
  }

  if (!physicsOn) {
    flyFreely();
    return;
  }

  const bool left = controlDown(key::Left);
  const bool right = controlDown(key::Right);
  // Holding 'A' walks: no push once the figure is as fast as a walk.
  const double traction = controlDown(key::A) && std::abs(vx) >= 0.9 ? 0.0 : 0.01;
  const double topSpeed = std::min(4.0, 4.0 / gameState.gravity);
  const double grip = gameState.gravity * gameState.groundGrip;

  // While a walking rule drives the figure, ground friction stays out of its way.
  friction = 0.0;
  if (left && vx < 0.1 && onGround)
    vx -= grip * traction * (vx + topSpeed);
  else if (right && vx > -0.1 && onGround)
    vx += grip * traction * (topSpeed - vx);
  else if (vx > 0.2 && onGround)
    vx -= grip * 0.01 * (vx + topSpeed);
  else if (vx < -0.2 && onGround)
    vx += grip * 0.01 * (topSpeed - vx);
  else
    friction = 1.0;

  if (controlDown(key::Z)) {
    // A jump needs a fresh press, so holding 'Z' through a landing does not bounce.
    if (onGround && !jumpKeyDown) {
      playSound(gameState.stepSound);
      onGround = false;
      vy += 2.75 / mass;
      throwPuff(0.5, 0.0);
      throwPuff(0.0, 0.25);
      throwPuff(-0.5, 0.0);
    }
    jumpKeyDown = true;
  } else {
    jumpKeyDown = false;
  }
}

void Character::animate() {
  if (!onGround) {
    const bool airborne = animState == Rising || animState == Falling;
    // Walking off a ledge keeps the ground animation until the fall gets fast.
    if (airborne || vy < -2.0 || vy > 0.0) {
      animateAirborne();
      return;
    }
  }
  chooseGroundState();
  advanceGroundState();
}

void Character::touchMemories() {
  for (Memory& memory : gameState.memories) {
    const bool insideX = memory.x > x - extentLeft && memory.x < x + extentRight;
    const bool insideY = memory.y > y - extentDown && memory.y < y + extentUp;
    if (insideX && insideY) memoryTouched(memory);
  }
}

void Character::flyFreely() {
  const double stride = controlDown(key::A) ? 2.0 : 30.0;
  if (controlDown(key::Up)) y += stride;
  if (controlDown(key::Down)) y -= stride;
  if (controlDown(key::Left)) x -= stride;
  if (controlDown(key::Right)) x += stride;
}

void Character::throwPuff(double speedX, double speedY) {
  addChild(std::make_unique<Puff>(x, y - extentDown + 4.0, speedX, speedY, effectSheet));
}

void Character::enterState(AnimState state, int firstFrame) {
  animState = state;
  frame = firstFrame;
  frameTimer = 0.0;
}

void Character::animateAirborne() {
  if (vy > 1.0 && animState != Rising) enterState(Rising, risingFrame);
  // The fall begins when the rise ends, or at any fast downward speed.
  else if ((vy <= 1.0 && animState == Rising) || (vy < -2.0 && animState != Falling))
    enterState(Falling, fallingFrame);

  if (animState == Rising) {
    frameTimer += 1.0;
    if (frameTimer > 3.0) {
      frameTimer -= 3.0;
      frame = risingFrame + (frame - risingFrame + 1) % 3;
    }
  } else if (animState == Falling) {
    frameTimer += 1.0;
    // The fall starts slowly through 57 to 61, then loops 61 to 63 faster.
    if (frame < fallingLoopFrame) {
      if (frameTimer > 6.0) {
        frameTimer -= 6.0;
        frame += 1;
      }
    } else if (frameTimer > 3.0) {
      frameTimer -= 3.0;
      frame = fallingLoopFrame + (frame - fallingLoopFrame + 1) % 3;
    }
  }
}

void Character::chooseGroundState() {
  const double speed = std::abs(vx);
  const bool airborne = animState == Rising || animState == Falling;
  if (speed > 1.0) {
    if (animState == Standing) {
      enterState(Walking, 7);
    } else if (animState == Walking) {
      // The step phase carries over into the run.
      animState = Running;
      frame += 8;
    } else if (airborne) {
      enterState(Running, 21);
    }
  } else if (speed > 0.2) {
    if (animState == Standing) {
      enterState(Walking, 7);
    } else if (animState == Running) {
      animState = Walking;
      frame -= 8;
    } else if (airborne) {
      enterState(Walking, 13);
    }
  } else if (animState != Standing) {
    enterState(Standing, 0);
  }
}

void Character::advanceGroundState() {
  const double speed = std::abs(vx);
  if (animState == Standing) {
    frameTimer += 0.4;
    if (frameTimer > 3.0) {
      frameTimer -= 3.0;
      frame = (frame + 1) % 6;
    }
  } else if (animState == Walking) {
    // Walking and running frames follow the distance travelled, so the feet keep pace.
    frameTimer += speed;
    if (frameTimer > 4.0) {
      if (onGround && (frame == 6 || frame == 10)) playSound(gameState.step2Sound);
      frameTimer -= 4.0;
      frame = 6 + (frame - 5) % 8;
    }
  } else if (animState == Running) {
    frameTimer += speed;
    if (frameTimer > 8.0) {
      if (onGround && (frame == 14 || frame == 18)) {
        playSound(gameState.step2Sound);
        throwPuff(0.0, 0.0);
      }
      frameTimer -= 8.0;
      frame = 14 + (frame - 13) % 8;
    }
  }
}
