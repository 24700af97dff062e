#pragma once

#include "game/objects/game_object.h"

// A dust cloud: rises slowly, plays its frames once and is removed by its parent.
class Puff : public GameObject {
 public:
  Puff(double x, double y, double vx, double vy, const SpriteSheet* sheet);

  bool isFinished() override;
  void draw(double time) override;
  void animate() override;

  double frameTimer = 0.0;
  bool finished = false;
};
