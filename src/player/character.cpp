#include "player/character.h"

Character::Character(const SpriteSheet*, const SpriteSheet*, double, double) {}
void Character::animate() {}
void Character::think() {}
