#include "game/objects/love_bird.h"

#include "game/game_state.h"

LoveBird::LoveBird(double x, double y) {
  mass = 1.0;
  size = 1.0;
  friction = 1.0;
  this->x = x;
  this->y = y;
  vx = 0.0;
  vy = 0.0;
  sheet = &gameState.loveBirdSheet;
  effectSheet = &gameState.loveBirdSheet;
  frame = 0;
  physicsOn = false;
  visible = true;
  facingRight = false;
  onGround = false;
  extentLeft = extentRight = extentUp = extentDown = 0.0;
}
