#include <bit>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/objects/crumb.h"
#include "game/objects/puff.h"
#include "world_fixture.h"

namespace {

std::uint64_t bits(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// Everything a step may change about an object's motion, bit for bit.
void expectSameMotion(const GameObject& object, const GameObject& reference, int step) {
  SCOPED_TRACE(::testing::Message() << "step " << step);
  EXPECT_EQ(bits(object.x), bits(reference.x));
  EXPECT_EQ(bits(object.y), bits(reference.y));
  EXPECT_EQ(bits(object.vx), bits(reference.vx));
  EXPECT_EQ(bits(object.vy), bits(reference.vy));
  EXPECT_EQ(object.onGround, reference.onGround);
  EXPECT_EQ(object.facingRight, reference.facingRight);
  EXPECT_EQ(object.frame, reference.frame);
}

class Resting : public WorldTest {
 protected:
  // A floor of blocks along row 10, whose top is at y = 176, and a lower one along row 4.
  static void layFloors() {
    for (int column = 1; column < worldSize; ++column) {
      setCell(10, column, Block);
      setCell(4, column, Rock);
    }
  }
};

struct Change {
  const char* name;
  // Done to the world or the object once it has lain still for a while.
  std::function<void(GameObject&)> apply;
};

// An object with the figure's numbers and no controls of its own; it can be copied.
GameObject figureAt(double x, double y, const SpriteSheet& sheet, const SpriteSheet& dust) {
  GameObject figure;
  figure.mass = figure.size = figure.friction = 1.0;
  figure.x = x;
  figure.y = y;
  figure.sheet = &sheet;
  figure.effectSheet = &dust;
  figure.physicsOn = true;
  figure.extentLeft = figure.extentRight = 4.0;
  figure.extentUp = 8.0;
  figure.extentDown = 16.0;
  return figure;
}

// Steps an object 300 times, making the change at step 150 and stepping a fresh copy of the
// object beside it before every step.
template <typename Object>
void stepBeside(Object object, const Change& change) {
  for (int step = 0; step < 300; ++step) {
    if (step == 150) change.apply(object);
    Object reference = object;
    object.update();
    reference.update();
    expectSameMotion(object, reference, step);
  }
}

// An object that has come to rest is stepped beside a fresh copy of itself before every step,
// which knows nothing of earlier steps: whatever changes under it, both must move the same.
TEST_F(Resting, AnObjectAtRestMovesExactlyAsAFreshCopyOfItWould) {
  const Change changes[] = {
      {"nothing changes", [](GameObject&) {}},
      {"the floor cell goes", [](GameObject& o) { setCell(10, cellIndex(o.x), Empty); }},
      {"the floor turns into a background block",
       [](GameObject& o) {
         for (int c = cellIndex(o.x) - 1; c <= cellIndex(o.x) + 1; ++c) setCell(10, c, BlockB);
       }},
      {"the whole floor goes",
       [](GameObject&) {
         for (int column = 1; column < worldSize; ++column) setCell(10, column, Empty);
       }},
      {"gravity turns", [](GameObject&) { gameState.gravity = -1.0; }},
      // Each step then pulls the object down by more than a tile, so it is swept.
      {"gravity grows past a tile a step", [](GameObject&) { gameState.gravity = 250.0; }},
      {"gravity grows past a tile a step and the floor cell goes",
       [](GameObject& o) {
         gameState.gravity = 250.0;
         setCell(10, cellIndex(o.x), Empty);
       }},
      {"the air thickens", [](GameObject&) { gameState.airDensity = 5.0; }},
      {"the grip goes", [](GameObject&) { gameState.groundGrip = 0.0; }},
      {"it is pushed", [](GameObject& o) { o.vx = 1.5; }},
      {"it is lifted", [](GameObject& o) { o.y += 40.0; }},
      {"it is moved aside", [](GameObject& o) { o.x += 3.0; }},
      {"it is carried over a hole",
       [](GameObject& o) {
         o.x += 48.0;
         for (int c = cellIndex(o.x - o.extentLeft); c <= cellIndex(o.x + o.extentRight); ++c)
           setCell(10, c, Empty);
       }},
      {"it grows", [](GameObject& o) { o.extentDown = 6.0; }},
      {"it is made heavier", [](GameObject& o) { o.mass = 0.5; }},
  };
  SpriteSheet sheet;
  SpriteSheet dust;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    gameState.tileMap.assign(static_cast<std::size_t>(worldSize) * worldSize, Empty);
    gameState.gravity = 1.0;
    gameState.airDensity = 0.01;
    gameState.groundGrip = 1.0;
    layFloors();
    stepBeside(Crumb(4000.5, 200.0, 0.5, 0.0, &sheet), change);
    stepBeside(figureAt(4100.0, 230.0, sheet, dust), change);
  }
}

}  // namespace
