#pragma once

#include "game/objects/game_object.h"

// A crumb of a collected memory: falls, settles and is removed after a long fixed time.
class Crumb : public GameObject {
 public:
  Crumb(double x, double y, double speedX, double speedY, const SpriteSheet* sheet);

  bool isFinished() override;
  void draw(double time) override;
  void animate() override;

  double lifeTimer = 0.0;
  bool finished = false;
};
