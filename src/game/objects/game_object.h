#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/sprite_sheet.h"

// The shared record of everything that lives in the world: the figure, the memories, the story,
// the love bird and the short-lived puffs and crumbs. An object owns its children, the effects
// it has spawned, and deletes each one in the step in which the child reports itself finished.
class GameObject {
 public:
  GameObject() = default;
  // Copies every field but the children: a copy starts with none of its own.
  GameObject(const GameObject& other);
  // Copies every field; the destination's children are destroyed unless it is the source.
  GameObject& operator=(const GameObject& other);
  virtual ~GameObject() = default;

  virtual bool isFinished();
  // Draws the own frame if visible, then every child.
  virtual void draw(double time);
  virtual void animate();
  virtual void think();

  // One fixed step: think, the children, forces and collision, animate.
  void update();

  void addChild(std::unique_ptr<GameObject> child);

  double mass = 0.0;
  double size = 0.0;
  double friction = 0.0;
  double x = 0.0;
  double y = 0.0;
  double vx = 0.0;
  double vy = 0.0;
  const SpriteSheet* sheet = nullptr;
  const SpriteSheet* effectSheet = nullptr;
  int frame = 0;
  bool physicsOn = false;
  bool visible = false;
  bool facingRight = false;
  bool onGround = false;
  double extentLeft = 0.0;
  double extentRight = 0.0;
  double extentUp = 0.0;
  double extentDown = 0.0;
  std::vector<std::unique_ptr<GameObject>> children;

 protected:
  // Draws the object's own frame at its integer position.
  void drawOwnFrame() const;

  // The fields puffs and crumbs share: light, moving, facing right, a box of 1 each way, and
  // their own sheet as the sheet of their effects, so that they raise none of their own.
  void setUpEffect(double x, double y, double vx, double vy, double size, const SpriteSheet* sheet);

  // The children pass of a step: updates each child in order, and removes the first one that
  // reports itself finished, ending the pass there.
  void updateChildren();

 private:
  // Everything a still object's physics reads besides the floor below it: x, y, mass, size,
  // friction, the four extents and the four tuning values.
  using RestInputs = std::array<double, 13>;

  // A step from these inputs, still on the ground, that left the object exactly as it was,
  // standing on the given solid cell. It is a fact about the step, not about the object that
  // keeps it, so it stays true whatever is assigned to that object.
  struct Rest {
    RestInputs inputs{};
    int floorRow = 0;
    int floorColumn = 0;
    bool known = false;
  };

  RestInputs restInputs() const;
  // Whether the last step's rest still holds, so that this step would change nothing.
  bool stillAtRest() const;
  // The physics of a step: forces, the moves against the tiles, landing and turning effects.
  void move();

  Rest rest_;
};
