#include "game/objects/puff.h"

namespace {
// Updates each frame stays on screen, and the last frame shown.
constexpr double frameDuration = 6.0;
constexpr int lastFrame = 6;
}  // namespace

Puff::Puff(double x, double y, double vx, double vy, const SpriteSheet* sheet) {
  setUpEffect(x, y, vx, vy, 0.5, sheet);
}

bool Puff::isFinished() {
  return finished;
}

// A puff's own puffs move with it but are never shown.
void Puff::draw(double) {
  drawOwnFrame();
}

void Puff::animate() {
  frameTimer += 1.0;
  if (frameTimer > frameDuration) {
    frameTimer -= frameDuration;
    if (frame >= lastFrame)
      finished = true;
    else
      ++frame;
  }
}
