#include "game/objects/crumb.h"

namespace {
// A crumb burst carries two thirds of the speed it is thrown with.
constexpr double throwFactor = 0.66;
constexpr double lifeStep = 0.01;
constexpr double lifeSpan = 100.0;
}  // namespace

Crumb::Crumb(double x, double y, double speedX, double speedY, const SpriteSheet* sheet) {
  setUpEffect(x, y, throwFactor * speedX, throwFactor * speedY, 0.05, sheet);
}

bool Crumb::isFinished() {
  return finished;
}

// A crumb's own puffs move with it but are never shown.
void Crumb::draw(double) {
  drawOwnFrame();
}

void Crumb::animate() {
  lifeTimer += lifeStep;
  if (lifeTimer > lifeSpan) finished = true;
}
