#include "objects/game_object.h"

void GameObject::update() {
  think();
  updateChildren();
}
