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

// Where one axis of a move ends: the position, and the cell index that stopped the box, if any.
struct AxisMove {
  double position = 0.0;
  bool stopped = false;
  int stopIndex = 0;
};

// Moves a box along one axis by `speed`, through the lines of cells across the axis, where
// `blocked(index)` says whether a line holds a solid cell the box would touch. The box reaches
// `below` under its position and `above` over it. Stopped going left or down, the box sits right
// against the line that stopped it; going right or up, it keeps `gap` from it.
template <typename Blocked>
AxisMove sweepAxis(double position, double speed, double below, double above,
                   const Blocked& blocked) {
  const double next = position + speed;
  if (speed < 0.0) {
    const int edge = cellIndex(next - below);
    const int met =
        sweeps(speed) ? firstBlockedBetween(cellIndex(position - below), edge, blocked) : edge;
    if (met != edge || blocked(edge)) return {cellEdge(met) + tileSize + below, true, met};
    return {next, false, 0};
  }
  if (speed > 0.0) {
    const int edge = cellIndex(next + above);
    const int met =
        sweeps(speed) ? firstBlockedBetween(cellIndex(position + above), edge, blocked) : edge;
    if (met != edge || blocked(edge)) return {cellEdge(met) - above - gap, true, met};
    return {next, false, 0};
  }
  return {position, false, 0};
}

// Where a move up or down left an object: whether it came down onto a floor, the row of that
// floor, and the first column under its box.
struct Landing {
  bool landed = false;
  int floorRow = 0;
  int firstColumn = 0;
};

// Weight and lift, the ground's grip and the air's drag, on the speed.
void applyForces(GameObject& object) {
  const double gravity = gameState.gravity;
  const double mass = object.mass;
  const double size = object.size;
  object.vy += (gravity * mass * weightFactor) / mass;
  object.vy += gravity * (gameState.airDensity * size * size * size) / mass;
  if (object.onGround) {
    const double grip = object.friction * gameState.groundGrip * mass;
    const double k = grip < 1.0 ? grip : 1.0;
    object.vx -= object.vx * k / mass;
  }
  const double drag = gameState.airDrag * size * size / mass;
  object.vx -= object.vx * drag;
  object.vy -= object.vy * drag;
}

// The move across, stopped at a wall, which takes a tenth off the speed.
void moveAcross(GameObject& object) {
  const int bottom = cellIndex(object.y - object.extentDown);
  const int top = cellIndex(object.y + object.extentUp);
  const AxisMove across = sweepAxis(object.x, object.vx, object.extentLeft, object.extentRight,
                                    [&](int column) { return columnBlocked(column, bottom, top); });
  object.x = across.position;
  if (across.stopped) object.vx *= wallFactor;
}

// The move up or down, stopped under a ceiling, which takes a tenth off the speed, or on a floor,
// where the object lands. A move down that meets no floor leaves the ground.
Landing moveUpOrDown(GameObject& object) {
  const int left = cellIndex(object.x - object.extentLeft);
  const int right = cellIndex(object.x + object.extentRight);
  const AxisMove upOrDown = sweepAxis(object.y, object.vy, object.extentDown, object.extentUp,
                                      [&](int row) { return rowBlocked(row, left, right); });
  object.y = upOrDown.position;
  if (object.vy < 0.0) {
    if (upOrDown.stopped) return {true, upOrDown.stopIndex, left};
    object.onGround = false;
  } else if (upOrDown.stopped) {
    object.vy *= wallFactor;
  }
  return {false, 0, left};
}

// Throws a puff from just above the bottom of the box.
void throwPuff(GameObject& object, double vx, double vy) {
  object.addChild(std::make_unique<Puff>(object.x, object.y - object.extentDown + puffHeight, vx,
                                         vy, object.effectSheet));
}

// On a floor: a fall's sound and puffs, unless the object stood there already; then it stands.
void land(GameObject& object) {
  // Standing objects meet the floor every step, and effects never raise effects of their own.
  if (!object.onGround && object.effectSheet != object.sheet) {
    if (object.vy <= hardLanding) {
      playSound(gameState.stepSound);
      throwPuff(object, 1.25, 0.0);
      throwPuff(object, -1.25, 0.0);
      throwPuff(object, 0.5, 0.5);
      throwPuff(object, -0.5, 0.5);
    }
    playSound(gameState.step3Sound);
    if (object.vy >= softLanding) {
      throwPuff(object, 0.0, 0.0);
    } else {
      throwPuff(object, 0.75, 0.0);
      throwPuff(object, -0.75, 0.0);
    }
  }
  object.vy = 0.0;
  object.onGround = true;
}

// Faces the way the object moves, with a puff behind it when it turns.
void turnToSpeed(GameObject& object) {
  if (object.vx > 0.0 && !object.facingRight) {
    throwPuff(object, -turnPuffSpeed, 0.0);
    object.facingRight = true;
  } else if (object.vx < 0.0 && object.facingRight) {
    throwPuff(object, turnPuffSpeed, 0.0);
    object.facingRight = false;
  }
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

  applyForces(*this);
  moveAcross(*this);
  const Landing landing = moveUpOrDown(*this);
  if (landing.landed) land(*this);
  turnToSpeed(*this);

  // A step that changed nothing is remembered, with the cell the object stands on.
  const bool unchanged =
      still && landing.landed && onGround && zeroBits(vx) && zeroBits(vy) &&
      std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(inputs[0]) &&
      std::bit_cast<std::uint64_t>(y) == std::bit_cast<std::uint64_t>(inputs[1]) &&
      children.size() == childCount;
  if (unchanged) {
    int floorColumn = landing.firstColumn;
    while (!tileSolidIn(gameState.tileMap, landing.floorRow, floorColumn)) ++floorColumn;
    rest_ = Rest{inputs, landing.floorRow, floorColumn, true};
  }
}
