#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/game_state.h"
#include "game/objects/game_object.h"
#include "game/objects/puff.h"
#include "game/sound.h"
#include "game/world/tile_map.h"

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
  const TileMap& map = gameState.tileMap;
  for (std::int64_t row = firstRow; row <= lastRow; ++row)
    if (tileSolidIn(map, static_cast<int>(row), column)) return true;
  return false;
}

bool rowBlocked(int row, int firstColumn, int lastColumn) {
  const TileMap& map = gameState.tileMap;
  for (std::int64_t column = firstColumn; column <= lastColumn; ++column)
    if (tileSolidIn(map, row, static_cast<int>(column))) return true;
  return false;
}

// The first cell strictly between index `from` and index `to`, in the order a moving edge meets
// them, for which `blocked` holds; `to` when there is none, which the caller then tests as it
// tests the end of any move. A cell beyond the world's edge stops the edge whatever `blocked`
// says, so even a box that covers no cell walks at most the world's width. Cell indices lie
// within the int range divided by 16, so the arithmetic cannot overflow.
template <typename Blocked>
int firstBlockedBetween(int from, int to, const Blocked& blocked) {
  const int step = to < from ? -1 : 1;
  for (int index = from + step; (to - index) * step > 0; index += step)
    if (index < 1 || index >= worldSize || blocked(index)) return index;
  return to;
}

// Whether a move is longer than a tile and so is swept through the cells on its way. A move of up
// to a tile is tested at its end alone, as it always was, even where rounding puts the two cells
// of its edge two apart.
bool sweeps(double speed) {
  return speed < -tileSize || speed > tileSize;
}

// Exactly +0.0, as a landing and a stopped slide leave a speed.
bool zeroBits(double value) {
  return std::bit_cast<std::uint64_t>(value) == 0;
}

// Where a cell's lower or left edge lies; in double, so huge cell indices cannot overflow.
double cellEdge(int index) {
  return static_cast<double>(tileSize) * static_cast<double>(index);
}

}  // namespace

GameObject::RestInputs GameObject::restInputs() const {
  return {x,
          y,
          mass,
          size,
          friction,
          extentLeft,
          extentRight,
          extentUp,
          extentDown,
          gameState.gravity,
          gameState.airDrag,
          gameState.airDensity,
          gameState.groundGrip};
}

bool GameObject::stillAtRest() const {
  if (!rest_.known || !onGround || !zeroBits(vx) || !zeroBits(vy)) return false;
  // Bit for bit, field by field and without stopping early, which takes only a few cycles.
  const RestInputs now = restInputs();
  std::uint64_t difference = 0;
  for (std::size_t k = 0; k < now.size(); ++k)
    difference |=
        std::bit_cast<std::uint64_t>(now[k]) ^ std::bit_cast<std::uint64_t>(rest_.inputs[k]);
  // The cell the object stood on then: while it is solid, the row below the object is blocked.
  return difference == 0 && tileSolidIn(gameState.tileMap, rest_.floorRow, rest_.floorColumn);
}

void GameObject::update() {
  think();
  updateChildren();
  if (!physicsOn) return;
  // Resting objects (settled crumbs, a figure standing still) are most of a step's objects. A
  // still object on the ground whose step once left it exactly where it was, from the very same
  // inputs and on a floor that is still solid, would be left there again: only animate runs.
  if (!stillAtRest()) move();
  animate();
}

void GameObject::move() {
  const bool still = onGround && zeroBits(vx) && zeroBits(vy);
  const RestInputs inputs = restInputs();
  rest_.known = false;
  const std::size_t childCount = children.size();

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
    const int bottom = cellIndex(y - extentDown);
    const int top = cellIndex(y + extentUp);
    const auto blockedColumn = [&](int column) { return columnBlocked(column, bottom, top); };
    if (vx < 0.0) {
      const int left = cellIndex(nextX - extentLeft);
      const int met =
          sweeps(vx) ? firstBlockedBetween(cellIndex(x - extentLeft), left, blockedColumn) : left;
      if (met != left || blockedColumn(left)) {
        x = cellEdge(met) + tileSize + extentLeft;
        vx *= wallFactor;
      } else {
        x = nextX;
      }
    }
    if (vx > 0.0) {
      const int right = cellIndex(nextX + extentRight);
      const int met = sweeps(vx)
                          ? firstBlockedBetween(cellIndex(x + extentRight), right, blockedColumn)
                          : right;
      if (met != right || blockedColumn(right)) {
        x = cellEdge(met) - extentRight - gap;
        vx *= wallFactor;
      } else {
        x = nextX;
      }
    }
  }

  bool landed = false;
  int left = 0;
  int right = 0;
  int floorRow = 0;  // the row landed on
  {
    const double nextY = y + vy;
    left = cellIndex(x - extentLeft);
    right = cellIndex(x + extentRight);
    const auto blockedRow = [&](int row) { return rowBlocked(row, left, right); };
    if (vy < 0.0) {
      const int bottom = cellIndex(nextY - extentDown);
      const int met =
          sweeps(vy) ? firstBlockedBetween(cellIndex(y - extentDown), bottom, blockedRow) : bottom;
      if (met != bottom || blockedRow(bottom)) {
        floorRow = met;
        y = cellEdge(floorRow) + tileSize + extentDown;
        landed = true;
      } else {
        y = nextY;
        onGround = false;
      }
    }
    if (vy > 0.0) {
      const int top = cellIndex(nextY + extentUp);
      const int met =
          sweeps(vy) ? firstBlockedBetween(cellIndex(y + extentUp), top, blockedRow) : top;
      if (met != top || blockedRow(top)) {
        y = cellEdge(met) - extentUp - gap;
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

  const bool unchanged =
      still && landed && onGround && zeroBits(vx) && zeroBits(vy) &&
      std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(inputs[0]) &&
      std::bit_cast<std::uint64_t>(y) == std::bit_cast<std::uint64_t>(inputs[1]) &&
      children.size() == childCount;
  if (unchanged) {
    int floorColumn = left;
    while (!tileSolidIn(gameState.tileMap, floorRow, floorColumn)) ++floorColumn;
    rest_ = Rest{inputs, floorRow, floorColumn, true};
  }
}
