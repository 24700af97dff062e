#include <cmath>
#include <limits>
#include <memory>

#include "game/objects/crumb.h"
#include "game/objects/puff.h"
#include "world_fixture.h"

namespace {

class Motion : public WorldTest {
 protected:
  // A floor of blocks along row 10, whose top is at y = 176.
  static void layFloor() {
    for (int column = 1; column < worldSize; ++column) setCell(10, column, Block);
  }
};

TEST_F(Motion, WeightAndBuoyancyChangeTheFiguresSpeedByMinusNineHundredths) {
  TestFigure figure(4000.0, 4000.0);
  figure.update();
  // -0.1 + 0.01, then the air drag of that speed.
  EXPECT_NEAR(figure.vy, -0.09 * (1.0 - 0.0025), 1e-12);
  // The position moves by the new speed, not the old one of 0: -0.09 * 0.9975 = -0.089775 takes y
  // to 3999.910225.
  EXPECT_NEAR(figure.y, 4000.0 + figure.vy, 1e-9);
  EXPECT_FALSE(figure.onGround);
}

TEST_F(Motion, PuffsDriftUpAndCrumbsFall) {
  SpriteSheet sheet;
  Puff puff(4000.0, 4000.0, 0.0, 0.0, &sheet);
  Crumb crumb(4000.0, 4000.0, 0.0, 0.0, &sheet);
  for (int step = 0; step < 30; ++step) {
    puff.update();
    crumb.update();
  }
  EXPECT_GT(puff.vy, 0.0);
  EXPECT_GT(puff.y, 4000.0);
  EXPECT_LT(crumb.vy, 0.0);
  EXPECT_LT(crumb.y, 4000.0);
}

TEST_F(Motion, GroundFrictionStopsAStandingObjectInOneStep) {
  layFloor();
  SpriteSheet sheet;
  struct Case {
    const char* name;
    std::unique_ptr<GameObject> object;
    double friction;
    double expectedVx;
  };
  Case cases[] = {
      {"standing figure", std::make_unique<TestFigure>(4000.0, 192.0), 1.0, 0.0},
      {"puff", std::make_unique<Puff>(4000.0, 177.0, 3.0, 0.0, &sheet), 1.0, 0.0},
      {"crumb", std::make_unique<Crumb>(4000.0, 177.0, 3.0 / 0.66, 0.0, &sheet), 1.0, 0.0},
      // A walking figure has no ground friction, only the air's drag.
      {"walking figure", std::make_unique<TestFigure>(4000.0, 192.0), 0.0, 3.0 * 0.9975},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& object = *c.object;
    // Gives the four cases one speed, whatever they were built with. Friction 1 takes it to 0
    // within the step; friction 0 leaves the air's drag, 3 * 0.9975 = 2.9925.
    object.vx = 3.0;
    object.friction = c.friction;
    object.onGround = true;
    object.facingRight = true;
    object.update();
    EXPECT_NEAR(object.vx, c.expectedVx, 1e-12);
    EXPECT_TRUE(object.onGround);
  }
}

TEST_F(Motion, LandingSoundsAndPuffsDependOnTheSpeedOfTheFall) {
  layFloor();
  stillAir();
  struct Case {
    double vy;
    bool alreadyOnGround;
    bool ownSheetForEffects;
    std::vector<SoundSource> sounds;
    std::vector<std::pair<double, double>> puffs;
  };
  // The nearest double below -2 pins the border: at exactly -2 a landing leaves one still puff, a
  // hair faster it throws two sideways.
  const double justBelowSoft = std::nextafter(-2.0, -3.0);
  // From -5 a landing adds a second sound and four more puffs. The last two cases land silently
  // and without puffs: one is already on the ground, the other has its own sheet as its effect
  // sheet.
  const Case cases[] = {
      {-5.0,
       false,
       false,
       {stepId, step3Id},
       {{1.25, 0}, {-1.25, 0}, {0.5, 0.5}, {-0.5, 0.5}, {0.75, 0}, {-0.75, 0}}},
      {-4.99, false, false, {step3Id}, {{0.75, 0}, {-0.75, 0}}},
      {justBelowSoft, false, false, {step3Id}, {{0.75, 0}, {-0.75, 0}}},
      {-2.0, false, false, {step3Id}, {{0, 0}}},
      {-1.5, false, false, {step3Id}, {{0, 0}}},
      {-8.0, true, false, {}, {}},
      {-8.0, false, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vy " << c.vy << " onGround " << c.alreadyOnGround
                                    << " ownSheet " << c.ownSheetForEffects);
    game.sound.played.clear();
    // One unit above standing height, so even the slowest fall, 1.5, takes the feet to 175.5,
    // inside row 10, and lands in one step.
    TestFigure figure(1000.0, 193.0);
    figure.vy = c.vy;
    figure.onGround = c.alreadyOnGround;
    if (c.ownSheetForEffects) figure.effectSheet = figure.sheet;
    figure.update();

    EXPECT_EQ(figure.y, 192.0);  // feet on the top of row 10
    EXPECT_EQ(figure.vy, 0.0);
    EXPECT_TRUE(figure.onGround);
    EXPECT_EQ(game.sound.played, c.sounds);
    ASSERT_EQ(figure.children.size(), c.puffs.size());
    for (std::size_t k = 0; k < c.puffs.size(); ++k) {
      const GameObject& puff = *figure.children[k];
      EXPECT_EQ(puff.vx, c.puffs[k].first) << "puff " << k;
      EXPECT_EQ(puff.vy, c.puffs[k].second) << "puff " << k;
      EXPECT_EQ(puff.x, 1000.0);
      EXPECT_EQ(puff.y, 192.0 - 16.0 + 4.0);
      EXPECT_EQ(puff.sheet, &figure.dustSheet);
    }
  }
}

TEST_F(Motion, WallsAndCeilingsKeepNinetyPercentOfTheSpeed) {
  stillAir();
  for (int row = 5; row < 20; ++row) {
    setCell(row, 30, Rock);
    setCell(row, 10, Rock);
  }
  for (int column = 11; column < 30; ++column) setCell(15, column, Rock);
  struct Case {
    const char* name;
    double x, y, vx, vy;
    double expectedX, expectedY;
  };
  // Moving right, the box edge would reach 474 + 4 + 3 = 481, in column 30, so the figure is put
  // at 475.9. The 0.1 keeps the edge at 479.9, in column 29, as an edge at exactly 480 would
  // already be in the wall. On the left an edge at 176 is in the free column 11, so no gap is
  // needed.
  const Case cases[] = {
      // Right wall: column 30 starts at x = 480.
      {"right", 474.0, 192.0, 3.0, 0.0, 480.0 - 4.0 - 0.1, 192.0},
      // Left wall: column 10 ends at x = 176.
      {"left", 182.0, 192.0, -3.0, 0.0, 176.0 + 4.0, 192.0},
      // Ceiling: row 15 starts at y = 240.
      {"ceiling", 300.0, 230.0, 0.0, 3.0, 300.0, 240.0 - 8.0 - 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFigure figure(c.x, c.y);
    figure.vx = c.vx;
    figure.vy = c.vy;
    figure.facingRight = c.vx > 0.0;
    double expectedVx = c.vx;
    double expectedVy = c.vy;
    // Each step pushes into the same wall again: the position holds while the speed goes 3, 2.7,
    // 2.43, 2.187.
    for (int step = 0; step < 3; ++step) {
      figure.update();
      expectedVx *= 0.9;
      expectedVy *= 0.9;
      EXPECT_NEAR(figure.x, c.expectedX, 1e-9);
      EXPECT_NEAR(figure.y, c.expectedY, 1e-9);
      EXPECT_NEAR(figure.vx, expectedVx, 1e-12);
      EXPECT_NEAR(figure.vy, expectedVy, 1e-12);
    }
  }
}

TEST_F(Motion, RisingKeepsOnGroundAndFallingThroughFreeSpaceClearsIt) {
  TestFigure figure(4000.0, 4000.0);
  // Set by hand in mid-air: a rising step must leave the flag as it is, and a falling one must
  // clear it.
  figure.onGround = true;
  figure.vy = 3.0;
  figure.update();
  EXPECT_GT(figure.y, 4000.0);
  EXPECT_TRUE(figure.onGround);

  figure.vy = -1.0;
  figure.update();
  EXPECT_FALSE(figure.onGround);
}

TEST_F(Motion, AFallingFigureApproachesThirtySixPixelsPerStep) {
  TestFigure figure(4000.0, 4000.0);
  // Each step leaves 0.9975 of the gap to the final speed, so after 4000 steps about 0.0016 of the
  // 35.91 remains, within the tolerance.
  for (int step = 0; step < 4000; ++step) {
    figure.y = 4000.0;  // keep it in the air
    figure.update();
  }
  // (v - 0.09) * 0.9975 = v at v = -35.91.
  EXPECT_NEAR(figure.vy, -35.91, 0.01);
}

TEST_F(Motion, NoBoxEdgeEverLeavesTheInsideOfTheEdgeCells) {
  // Row 0 and column 0 are solid whatever they hold; index 500 and beyond are solid too.
  for (int k = 0; k < worldSize; ++k) {
    setCell(0, k, Empty);
    setCell(k, 0, Empty);
  }
  struct Case {
    const char* name;
    double x, y, vx, vy;
  };
  const Case cases[] = {
      {"down and left", 60.0, 100.0, -7.0, -5.0},
      {"up and right", 7900.0, 7900.0, 9.0, 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFigure figure(c.x, c.y);
    // The speed is set anew each step because a collision reduces it. The box gets to its corner
    // in under 20 steps and is pressed against it for the rest.
    for (int step = 0; step < 300; ++step) {
      figure.vx = c.vx;
      figure.vy = c.vy;
      figure.update();
      ASSERT_GE(figure.y - figure.extentDown, 16.0) << "step " << step;
      ASSERT_GE(figure.x - figure.extentLeft, 16.0) << "step " << step;
      ASSERT_LE(figure.y + figure.extentUp, 8000.0) << "step " << step;
      ASSERT_LE(figure.x + figure.extentRight, 8000.0) << "step " << step;
    }
  }
}

TEST_F(Motion, TurningThrowsAPuffEvenAgainstAWall) {
  stillAir();
  for (int row = 5; row < 20; ++row) setCell(row, 10, Rock);
  // The left edge is at 180 - 4 = 176, flush with the wall, so the move left is blocked and x
  // stays. The figure still turns, by the sign of its speed, and the puff flies the opposite way.
  TestFigure figure(180.0, 192.0);
  figure.facingRight = true;
  figure.vx = -1.0;
  figure.update();
  EXPECT_EQ(figure.x, 180.0);
  EXPECT_FALSE(figure.facingRight);
  ASSERT_EQ(figure.children.size(), 1u);
  EXPECT_EQ(figure.children[0]->vx, 0.5);
  EXPECT_EQ(figure.children[0]->vy, 0.0);
  EXPECT_EQ(figure.children[0]->y, 192.0 - 16.0 + 4.0);

  figure.vx = 1.0;
  figure.update();
  EXPECT_TRUE(figure.facingRight);
  ASSERT_EQ(figure.children.size(), 2u);
  EXPECT_EQ(figure.children[1]->vx, -0.5);
}

TEST_F(Motion, HostilePositionsAndSpeedsRunWithoutHarm) {
  layFloor();
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {nan, inf, -inf, 1e300, -1e300, -40.0, 9000.0};
  for (const double hostile : values) {
    for (int field = 0; field < 4; ++field) {
      SCOPED_TRACE(testing::Message() << "value " << hostile << " in field " << field);
      TestFigure figure(4000.0, 300.0);
      double* fields[] = {&figure.x, &figure.y, &figure.vx, &figure.vy};
      *fields[field] = hostile;
      for (int step = 0; step < 1000; ++step) {
        figure.update();
        figure.draw(0.0);
      }
      // Every puff still finishes: at most one a step is thrown for turning and the landings
      // cannot repeat without leaving the ground.
      EXPECT_LT(figure.children.size(), 60u);
      // The test renderer records its calls, so they are dropped after each figure instead of
      // piling up over 28 runs of 1000 draws.
      game.renderer.calls.clear();
    }
  }
}

}  // namespace
