#include <cstdint>
#include <memory>

#include "app/game_state.h"
#include "app/sound.h"
#include "objects/game_object.h"
#include "objects/puff.h"
#include "world/tile_map.h"

namespace {

constexpr double weightFactor = -0.1;
// Speed kept along an axis after running into a solid cell.
constexpr double wallFactor = 0.9;
// Distance kept from a wall or ceiling, so the next step does not count as touching it.
constexpr double gap = 0.1;
constexpr double hardLanding = -5.0;
constexpr double softLanding = -2.0;
// Puffs start this far above the bottom of the collision box.
constexpr double puffHeight = 4.0;
constexpr double turnPuffSpeed = 0.5;

// Whether any cell of a column between two rows is solid. The counter is 64-bit so a box at the
// far end of the int range cannot overflow it, and the walk stops at the first solid cell: any
// cell outside the world is solid, so it never runs more than the world's height.
bool columnBlocked(int column, int firstRow, int lastRow) {
  for (std::int64_t row = firstRow; row <= lastRow; ++row)
    if (tileSolid(static_cast<int>(row), column)) return true;
  return false;
}

bool rowBlocked(int row, int firstColumn, int lastColumn) {
  for (std::int64_t column = firstColumn; column <= lastColumn; ++column)
    if (tileSolid(row, static_cast<int>(column))) return true;
  return false;
}

// Where a cell's lower or left edge lies; in double, so huge cell indices cannot overflow.
double cellEdge(int index) {
  return static_cast<double>(tileSize) * static_cast<double>(index);
}

}  // namespace

void GameObject::update() {
  think();
  updateChildren();
  if (!physicsOn) return;

  const double gravity = gameState.gravity;
  vy += (gravity * mass * weightFactor) / mass;
  vy += gravity * (gameState.airDensity * size * size * size) / mass;
  if (onGround) {
    const double grip = friction * gameState.groundGrip * mass;
    const double k = grip < 1.0 ? grip : 1.0;
    vx -= vx * k / mass;
  }
  const double drag = gameState.airDrag * size * size / mass;
  vx -= vx * drag;
  vy -= vy * drag;

  {
    const double nextX = x + vx;
    const int left = cellIndex(nextX - extentLeft);
    const int right = cellIndex(nextX + extentRight);
    const int bottom = cellIndex(y - extentDown);
    const int top = cellIndex(y + extentUp);
    if (vx < 0.0) {
      if (columnBlocked(left, bottom, top)) {
        x = cellEdge(left) + tileSize + extentLeft;
        vx *= wallFactor;
      } else {
        x = nextX;
      }
    }
    if (vx > 0.0) {
      if (columnBlocked(right, bottom, top)) {
        x = cellEdge(right) - extentRight - gap;
        vx *= wallFactor;
      } else {
        x = nextX;
      }
    }
  }

  bool landed = false;
  {
    const double nextY = y + vy;
    const int left = cellIndex(x - extentLeft);
    const int right = cellIndex(x + extentRight);
    const int bottom = cellIndex(nextY - extentDown);
    const int top = cellIndex(nextY + extentUp);
    if (vy < 0.0) {
      if (rowBlocked(bottom, left, right)) {
        y = cellEdge(bottom) + tileSize + extentDown;
        landed = true;
      } else {
        y = nextY;
        onGround = false;
      }
    }
    if (vy > 0.0) {
      if (rowBlocked(top, left, right)) {
        y = cellEdge(top) - extentUp - gap;
        vy *= wallFactor;
      } else {
        y = nextY;
      }
    }
  }

  const double puffY = y - extentDown + puffHeight;
  const auto throwPuff = [&](double puffVx, double puffVy) {
    addChild(std::make_unique<Puff>(x, puffY, puffVx, puffVy, effectSheet));
  };

  if (landed) {
    // Standing objects meet the floor every step, and effects never raise effects of their own.
    if (!onGround && effectSheet != sheet) {
      if (vy <= hardLanding) {
        playSound(gameState.stepSound);
        throwPuff(1.25, 0.0);
        throwPuff(-1.25, 0.0);
        throwPuff(0.5, 0.5);
        throwPuff(-0.5, 0.5);
      }
      playSound(gameState.step3Sound);
      if (vy >= softLanding) {
        throwPuff(0.0, 0.0);
      } else {
        throwPuff(0.75, 0.0);
        throwPuff(-0.75, 0.0);
      }
    }
    vy = 0.0;
    onGround = true;
  }

  if (vx > 0.0 && !facingRight) {
    throwPuff(-turnPuffSpeed, 0.0);
    facingRight = true;
  } else if (vx < 0.0 && facingRight) {
    throwPuff(turnPuffSpeed, 0.0);
    facingRight = false;
  }

  animate();
}
