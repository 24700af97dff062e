#pragma once

#include "game/objects/game_object.h"

// A placed decoration, drawn where it sits and never updated.
class LoveBird : public GameObject {
 public:
  LoveBird() = default;
  LoveBird(double x, double y);
};
