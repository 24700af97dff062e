#include "game/objects/game_object.h"

#include "game/display.h"
#include "platform/conversions.h"

GameObject::GameObject(const GameObject& other) {
  *this = other;
}

GameObject& GameObject::operator=(const GameObject& other) {
  if (this == &other) return *this;
  mass = other.mass;
  size = other.size;
  friction = other.friction;
  x = other.x;
  y = other.y;
  vx = other.vx;
  vy = other.vy;
  sheet = other.sheet;
  effectSheet = other.effectSheet;
  frame = other.frame;
  physicsOn = other.physicsOn;
  visible = other.visible;
  facingRight = other.facingRight;
  onGround = other.onGround;
  extentLeft = other.extentLeft;
  extentRight = other.extentRight;
  extentUp = other.extentUp;
  extentDown = other.extentDown;
  children.clear();
  return *this;
}

bool GameObject::isFinished() {
  return false;
}

void GameObject::draw(double time) {
  drawOwnFrame();
  for (const auto& child : children) child->draw(time);
}

void GameObject::animate() {}

void GameObject::think() {}

void GameObject::addChild(std::unique_ptr<GameObject> child) {
  children.push_back(std::move(child));
}

void GameObject::drawOwnFrame() const {
  if (visible && sheet != nullptr)
    ::drawFrame(*sheet, truncToInt(x), truncToInt(y), frame, facingRight);
}

void GameObject::setUpEffect(double x, double y, double vx, double vy, double size,
                             const SpriteSheet* sheet) {
  mass = 0.012;
  this->size = size;
  friction = 1.0;
  this->x = x;
  this->y = y;
  this->vx = vx;
  this->vy = vy;
  this->sheet = sheet;
  effectSheet = sheet;
  frame = 0;
  physicsOn = true;
  visible = true;
  facingRight = true;
  onGround = false;
  extentLeft = extentRight = extentUp = extentDown = 1.0;
}

void GameObject::updateChildren() {
  for (auto it = children.begin(); it != children.end(); ++it) {
    GameObject& child = **it;
    child.update();
    if (child.isFinished()) {
      children.erase(it);
      return;
    }
  }
}
