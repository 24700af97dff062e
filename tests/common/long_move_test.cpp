#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "game/objects/crumb.h"
#include "game/objects/puff.h"
#include "world_fixture.h"

namespace {

// A floor one tile thick along row 20, whose top is at y = 336.
constexpr int floorRow = 20;
constexpr double floorTop = 336.0;

class LongMove : public WorldTest {
 protected:
  static void layFloor() {
    for (int column = 1; column < worldSize; ++column) setCell(floorRow, column, Block);
  }
};

// Drop heights above the floor, from half a unit to most of the world, closer together low down
// where a fall is slow.
std::vector<double> dropHeights() {
  std::vector<double> heights;
  constexpr int count = 40;
  for (int k = 0; k < count; ++k) {
    const double t = static_cast<double>(k) / (count - 1);
    heights.push_back(0.5 + 7000.0 * t * t);
  }
  return heights;
}

// Steps the object until it is on the ground, at most `limit` steps; false if it never lands.
bool stepUntilLanded(GameObject& object, int limit) {
  for (int step = 0; step < limit; ++step) {
    object.update();
    if (object.onGround) return true;
  }
  return false;
}

TEST_F(LongMove, FallsFromAnyHeightStopOnAFloorOneTileThick) {
  layFloor();
  SpriteSheet sheet;
  for (const double height : dropHeights()) {
    SCOPED_TRACE(testing::Message() << "dropped from " << height << " above the floor");
    TestFigure figure(4000.0, floorTop + 16.0 + height);
    ASSERT_TRUE(stepUntilLanded(figure, 2000));
    EXPECT_EQ(figure.y, floorTop + 16.0);

    // Crumbs fall much faster than the figure: their drag is tiny.
    Crumb crumb(4000.0, floorTop + 1.0 + height, 0.0, 0.0, &sheet);
    ASSERT_TRUE(stepUntilLanded(crumb, 2000));
    EXPECT_EQ(crumb.y, floorTop + 1.0);
  }
}

TEST_F(LongMove, PuffsThrownDownStopOnAFloorOneTileThick) {
  layFloor();
  SpriteSheet sheet;
  for (const double speed : {-17.0, -24.0, -32.0, -33.0, -60.0, -250.0, -4000.0})
    for (const double height : {0.5, 7.0, 16.0, 17.0, 40.0, 100.0}) {
      SCOPED_TRACE(testing::Message() << "thrown at " << speed << " from " << height);
      Puff puff(4000.0, floorTop + 1.0 + height, 0.0, speed, &sheet);
      ASSERT_TRUE(stepUntilLanded(puff, 100));
      EXPECT_EQ(puff.y, floorTop + 1.0);
    }
}

// Thrown fast at a wall or a ceiling one tile thick, from many distances: the figure stops beside
// or below it, keeping the speed a wall leaves, and never gets to the far side.
TEST_F(LongMove, FastThrowsStopAtAWallOrCeilingOneTileThick) {
  layFloor();
  // A wall along column 200 (x 3200 to 3216) from the floor to the top, and a ceiling along
  // row 300 (y 4800 to 4816) east of it.
  for (int row = floorRow + 1; row < worldSize; ++row) setCell(row, 200, Rock);
  for (int column = 201; column < worldSize; ++column) setCell(300, column, Rock);
  struct Case {
    const char* name;
    double x, y, vx, vy;
    double expectedX, expectedY;
  };
  std::vector<Case> cases;
  for (const double speed : {17.0, 20.0, 31.5, 32.0, 33.0, 47.9, 64.0, 100.0, 1e4})
    for (const double distance : {0.5, 3.0, 15.0, 16.5, 40.0}) {
      const double x = 3200.0 - 4.0 - distance;
      cases.push_back({"right", x, 2000.0, speed, 0.0, 3200.0 - 4.0 - 0.1, 2000.0});
      const double fromRight = 3216.0 + 4.0 + distance;
      cases.push_back({"left", fromRight, 2000.0, -speed, 0.0, 3216.0 + 4.0, 2000.0});
      const double y = 4800.0 - 8.0 - distance;
      cases.push_back({"up", 4000.0, y, 0.0, speed, 4000.0, 4800.0 - 8.0 - 0.1});
    }
  stillAir();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.name << " at " << (c.vx + c.vy) << " from (" << c.x << ", " << c.y << ")");
    TestFigure figure(c.x, c.y);
    figure.vx = c.vx;
    figure.vy = c.vy;
    figure.facingRight = c.vx >= 0.0;
    // Without forces the speed holds until the wall takes a tenth of it.
    for (int step = 0; step < 10 && figure.vx == c.vx && figure.vy == c.vy; ++step) figure.update();
    EXPECT_EQ(figure.x, c.expectedX);
    EXPECT_EQ(figure.y, c.expectedY);
    EXPECT_EQ(figure.vx, 0.9 * c.vx);
    EXPECT_EQ(figure.vy, 0.9 * c.vy);
  }
}

// However fast an object moves, it stops inside the world, against its edge.
TEST_F(LongMove, HugeSpeedsStopAtTheEdgeOfTheWorld) {
  stillAir();
  for (const double speed : {1e5, 1e9, 3e9, 1e300}) {
    SCOPED_TRACE(testing::Message() << "speed " << speed);
    TestFigure figure(4000.0, 4000.0);
    figure.vx = speed;
    figure.vy = speed;
    figure.update();
    EXPECT_EQ(figure.x, 8000.0 - 4.0 - 0.1);
    EXPECT_EQ(figure.y, 8000.0 - 8.0 - 0.1);

    figure.vx = -speed;
    figure.vy = -speed;
    figure.update();
    EXPECT_EQ(figure.x, 16.0 + 4.0);
    EXPECT_EQ(figure.y, 16.0 + 16.0);
    EXPECT_TRUE(figure.onGround);
  }
}

// The collision of one step as it tests only the cells under the leading edge at the new
// position: what every move of up to a tile must still do, bit for bit.
struct Outcome {
  double x, y, vx, vy;
  bool onGround;
};

Outcome leadingEdgeOnly(const GameObject& object) {
  Outcome out{object.x, object.y, object.vx, object.vy, object.onGround};
  const auto solid = [](int row, int column) {
    return tileSolidIn(gameState.tileMap, row, column);
  };
  const auto index = [](double coordinate) { return truncToInt(coordinate) / tileSize; };
  const double nextX = out.x + out.vx;
  const int left = index(nextX - object.extentLeft);
  const int right = index(nextX + object.extentRight);
  const int bottom = index(out.y - object.extentDown);
  const int top = index(out.y + object.extentUp);
  const auto columnSolid = [&](int column) {
    for (int row = bottom; row <= top; ++row)
      if (solid(row, column)) return true;
    return false;
  };
  if (out.vx < 0.0) {
    if (columnSolid(left)) {
      out.x = 16.0 * left + 16.0 + object.extentLeft;
      out.vx *= 0.9;
    } else {
      out.x = nextX;
    }
  }
  if (out.vx > 0.0) {
    if (columnSolid(right)) {
      out.x = 16.0 * right - object.extentRight - 0.1;
      out.vx *= 0.9;
    } else {
      out.x = nextX;
    }
  }
  const double nextY = out.y + out.vy;
  const int first = index(out.x - object.extentLeft);
  const int last = index(out.x + object.extentRight);
  const int down = index(nextY - object.extentDown);
  const int up = index(nextY + object.extentUp);
  const auto rowSolid = [&](int row) {
    for (int column = first; column <= last; ++column)
      if (solid(row, column)) return true;
    return false;
  };
  if (out.vy < 0.0) {
    if (rowSolid(down)) {
      out.y = 16.0 * down + 16.0 + object.extentDown;
      out.vy = 0.0;
      out.onGround = true;
    } else {
      out.y = nextY;
      out.onGround = false;
    }
  }
  if (out.vy > 0.0) {
    if (rowSolid(up)) {
      out.y = 16.0 * up - object.extentUp - 0.1;
      out.vy *= 0.9;
    } else {
      out.y = nextY;
    }
  }
  return out;
}

bool sameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Random moves of up to a tile on each axis, with every kind of box, through ragged terrain at
// both corners of the world and past its edges, many of them with an edge exactly on a cell
// border: the step gives exactly what the leading-edge test gives.
TEST_F(LongMove, MovesOfUpToATileAreExactlyTheLeadingEdgeTest) {
  stillAir();
  std::mt19937_64 engine(20240614);
  // Uniform in [0, 1), from the engine's bits alone, so the cases are the same everywhere.
  const auto unit = [&engine] { return std::ldexp(static_cast<double>(engine() >> 11), -53); };
  const auto pick = [&engine](const auto& list) { return list[engine() % std::size(list)]; };

  for (int row = 0; row < worldSize; ++row)
    for (int column = 0; column < worldSize; ++column) {
      const bool corner = (row < 45 && column < 45) || (row > 455 && column > 455);
      if (corner && unit() < 0.35) setCell(row, column, pick(std::array{Block, BlockBig, Rock}));
      if (corner && unit() < 0.1) setCell(row, column, BlockB);
    }

  const double extents[] = {0.0, 0.5, 1.0, 4.0, 8.0, 15.99, 16.0, 16.01, 24.0, 33.0};
  const double speeds[] = {16.0, -16.0, 15.999, -15.999, 0.1, -0.1, 1e-300, -1e-300, 0.0};
  const double nudges[] = {0.0, 1e-9, -1e-9, 1e-13, -1e-13};
  SpriteSheet sheet;
  SpriteSheet dust;
  for (int n = 0; n < 200000; ++n) {
    GameObject object;
    object.mass = object.size = object.friction = 1.0;
    object.sheet = &sheet;
    object.effectSheet = &dust;
    object.physicsOn = true;
    object.facingRight = engine() % 2 == 0;
    double* const box[] = {&object.extentLeft, &object.extentRight, &object.extentUp,
                           &object.extentDown};
    for (double* extent : box) *extent = engine() % 3 == 0 ? 40.0 * unit() : pick(extents);
    // The bottom-left corner reaches past the world's edge, where the cell index truncates
    // toward zero; the top-right one reaches past the last cell.
    const double origin = engine() % 2 == 0 ? -60.0 : 7300.0;
    for (const bool vertical : {false, true}) {
      double& position = vertical ? object.y : object.x;
      double& speed = vertical ? object.vy : object.vx;
      position = origin + 760.0 * unit();
      if (engine() % 2 == 0) {
        // A box edge on a cell border, give or take a nudge.
        const double edge = 16.0 * std::floor(position / 16.0);
        const double extent = vertical
                                  ? (engine() % 2 == 0 ? object.extentDown : -object.extentUp)
                                  : (engine() % 2 == 0 ? object.extentLeft : -object.extentRight);
        position = edge + extent + pick(nudges);
      }
      speed = engine() % 3 == 0 ? pick(speeds) : 32.0 * unit() - 16.0;
    }
    const Outcome expected = leadingEdgeOnly(object);
    object.update();
    const bool same = sameBits(object.x, expected.x) && sameBits(object.y, expected.y) &&
                      sameBits(object.vx, expected.vx) && sameBits(object.vy, expected.vy) &&
                      object.onGround == expected.onGround;
    if (!same) {
      ADD_FAILURE() << "case " << n << ": got (" << object.x << ", " << object.y << ") speed ("
                    << object.vx << ", " << object.vy << "), expected (" << expected.x << ", "
                    << expected.y << ") speed (" << expected.vx << ", " << expected.vy << ")";
      break;
    }
  }
}

}  // namespace
