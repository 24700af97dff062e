#pragma once

#include "game/objects/game_object.h"

enum AnimState { Standing = 0, Walking = 1, Running = 2, Rising = 3, Falling = 4 };

// The figure the player steers.
class Character : public GameObject {
 public:
  Character() = default;
  Character(const SpriteSheet* figureSheet, const SpriteSheet* puffSheet, double startX,
            double startY);

  void animate() override;
  void think() override;

  double frameTimer = 0.0;
  int animState = Standing;
  bool jumpKeyDown = false;
  bool tabKeyDown = false;

 private:
  // Hands every memory whose position lies strictly inside the figure's box to the collector.
  void touchMemories();
  // The editor's flight: the arrows move the figure straight through walls.
  void flyFreely();
  // A dust puff from just above the feet.
  void throwPuff(double speedX, double speedY);
  void enterState(AnimState state, int firstFrame);
  void animateAirborne();
  void chooseGroundState();
  void advanceGroundState();
};
