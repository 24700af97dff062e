#pragma once

#include "game/objects/game_object.h"

// A small animated object lying in the world, waiting to be collected.
class Memory : public GameObject {
 public:
  Memory() = default;
  Memory(double x, double y);

  void think() override;

  double frameTimer = 0.0;
};

// The figure touched this memory: in the game it is collected, in the editor nothing happens.
void memoryTouched(Memory& memory);

// The sounds of a collection, chosen by how many memories were left.
void playCollectSound();
