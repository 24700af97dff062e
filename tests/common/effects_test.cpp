#include <memory>

#include "game/objects/crumb.h"
#include "game/objects/love_bird.h"
#include "game/objects/puff.h"
#include "world_fixture.h"

namespace {

// An object that only carries children, like a memory that has been collected.
class Holder : public GameObject {};

class Effects : public WorldTest {
 protected:
  SpriteSheet sheet{7, 16, 16, 8, 8, 8};
};

TEST_F(Effects, APuffStartsAsDescribedAndIsRemovedAtItsFortyThirdUpdate) {
  Holder holder;
  holder.addChild(std::make_unique<Puff>(4000.0, 4000.0, 0.0, 0.0, &sheet));
  // The reference points into the child that the holder owns, so it must not be read after the
  // update that removes it.
  const auto& puff = static_cast<const Puff&>(*holder.children.front());
  EXPECT_EQ(puff.mass, 0.012);
  EXPECT_EQ(puff.size, 0.5);
  EXPECT_EQ(puff.sheet, &sheet);
  EXPECT_EQ(puff.effectSheet, &sheet);
  EXPECT_TRUE(puff.physicsOn && puff.visible && puff.facingRight);
  EXPECT_FALSE(puff.onGround);
  EXPECT_EQ(puff.extentLeft + puff.extentRight + puff.extentUp + puff.extentDown, 4.0);

  const int frameAfter[] = {0, 0, 0, 0, 0, 0, 1};
  // A frame lasts six updates: update 7 brings frame 1, and update 42 is the last of frame 6, the
  // seventh frame.
  for (int update = 1; update <= 42; ++update) {
    holder.update();
    ASSERT_EQ(holder.children.size(), 1u) << "update " << update;
    if (update <= 7) {
      EXPECT_EQ(puff.frame, frameAfter[update - 1]) << "update " << update;
    }
  }
  EXPECT_EQ(puff.frame, 6);
  // Thrown with no speed of its own, the puff still drifts upwards.
  EXPECT_GT(puff.y, 4000.0);
  holder.update();
  EXPECT_TRUE(holder.children.empty());
}

TEST_F(Effects, ACrumbCarriesTwoThirdsOfItsThrowAndLivesTenThousandUpdates) {
  Holder holder;
  holder.addChild(std::make_unique<Crumb>(3000.0, 400.0, 1.25, 0.2, &sheet));
  auto& crumb = static_cast<Crumb&>(*holder.children.front());
  EXPECT_EQ(crumb.vx, 0.66 * 1.25);
  EXPECT_EQ(crumb.vy, 0.66 * 0.2);
  EXPECT_EQ(crumb.size, 0.05);
  EXPECT_EQ(crumb.effectSheet, crumb.sheet);

  // Stops after update 9999, the last one the crumb survives.
  for (int update = 1; update < 10000; ++update) {
    holder.update();
    ASSERT_EQ(holder.children.size(), 1u) << "update " << update;
  }
  EXPECT_EQ(crumb.frame, 0);
  EXPECT_TRUE(crumb.onGround);  // it fell to the bottom of the world and settled
  EXPECT_EQ(crumb.vx, 0.0);
  holder.update();
  EXPECT_TRUE(holder.children.empty());
}

TEST_F(Effects, AnEffectMovingLeftThrowsOneTurnPuffThatIsNeverDrawn) {
  struct Case {
    const char* name;
    std::unique_ptr<GameObject> effect;
  };
  Case cases[] = {
      {"puff", std::make_unique<Puff>(4000.0, 4000.0, -1.0, 0.0, &sheet)},
      {"crumb", std::make_unique<Crumb>(4000.0, 4000.0, -1.0, 0.0, &sheet)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& effect = *c.effect;
    effect.update();
    ASSERT_EQ(effect.children.size(), 1u);
    EXPECT_EQ(effect.children[0]->vx, 0.5);
    EXPECT_EQ(effect.children[0]->sheet, &sheet);
    // A second update must not throw another puff: the turn happens once.
    effect.update();
    EXPECT_EQ(effect.children.size(), 1u);

    game.renderer.calls.clear();
    effect.draw(0.0);
    const auto frames = game.renderer.frames();
    // The effect has a child by now, yet only one frame is drawn, so the turn puff stays out of
    // the picture.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].x, static_cast<int>(effect.x));
    EXPECT_TRUE(frames[0].mirrored == effect.facingRight);
  }
}

TEST_F(Effects, AnEffectThatLandsStopsSlidingInItsNextStep) {
  for (int column = 1; column < worldSize; ++column) setCell(10, column, Rock);
  // The throw gives a vy of 0.66 * -6 = -3.96, enough to reach the floor in one update. Row 10
  // ends at (10 + 1) * 16 = 176, and the crumb comes to rest one unit above it, at 177.
  Crumb crumb(3000.0, 180.0, 4.0, -6.0, &sheet);
  crumb.update();
  EXPECT_TRUE(crumb.onGround);
  EXPECT_EQ(crumb.y, 177.0);
  EXPECT_TRUE(crumb.children.empty());  // a silent landing
  EXPECT_GT(crumb.vx, 0.0);
  crumb.update();
  EXPECT_NEAR(crumb.vx, 0.0, 1e-12);
}

TEST_F(Effects, TheLoveBirdSitsWhereItIsPutAndShowsItsFirstFrame) {
  gameState.loveBird = LoveBird(2416.0, 4368.0);
  const LoveBird& bird = gameState.loveBird;
  EXPECT_EQ(bird.sheet, &gameState.loveBirdSheet);
  EXPECT_EQ(bird.effectSheet, &gameState.loveBirdSheet);
  EXPECT_FALSE(bird.physicsOn);
  EXPECT_TRUE(bird.visible);
  EXPECT_EQ(bird.mass, 1.0);
  EXPECT_EQ(bird.extentLeft + bird.extentRight + bird.extentUp + bird.extentDown, 0.0);

  gameState.loveBird.draw(0.0);
  const auto frames = game.renderer.frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].x, 2416);
  EXPECT_EQ(frames[0].y, 4368);
  EXPECT_EQ(frames[0].frame, 0);
  EXPECT_FALSE(frames[0].mirrored);
}

}  // namespace
