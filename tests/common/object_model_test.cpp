#include <gtest/gtest.h>

#include "game/game_state.h"
#include "test_game.h"

namespace {

// A child that reports itself finished after a given number of its own updates.
class CountdownChild : public GameObject {
 public:
  // Keeps a reference to the log, so the log must outlive the child; the tests declare it before
  // the parent for that reason.
  CountdownChild(int lifetime, std::vector<int>& log, int id)
      : lifetime_(lifetime), log_(log), id_(id) {}
  void think() override {
    log_.push_back(id_);
    --lifetime_;
  }
  // Turns true once think() has run lifetime times: a child made with 1 is finished after its
  // first update.
  bool isFinished() override { return lifetime_ <= 0; }

 private:
  int lifetime_;
  std::vector<int>& log_;
  int id_;
};

class Parent : public GameObject {};

TEST(ObjectModel, ChildrenPassRemovesOnlyTheFirstFinishedChildAndSkipsTheRest) {
  TestGame game;
  std::vector<int> log;
  Parent parent;
  parent.addChild(std::make_unique<CountdownChild>(5, log, 1));
  parent.addChild(std::make_unique<CountdownChild>(1, log, 2));
  parent.addChild(std::make_unique<CountdownChild>(1, log, 3));
  parent.addChild(std::make_unique<CountdownChild>(5, log, 4));

  // Child 1 drops from 5 to 4 and stays, child 2 drops from 1 to 0 and ends the pass.
  parent.update();
  // Child 2 finished: it is gone, and 3 and 4 were not updated in this step.
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  ASSERT_EQ(parent.children.size(), 3u);

  log.clear();
  parent.update();
  // Child 3 finishes one step later than it would have, and 4 waits again.
  EXPECT_EQ(log, (std::vector<int>{1, 3}));
  EXPECT_EQ(parent.children.size(), 2u);
}

TEST(ObjectModel, AssignmentCopiesFieldsAndDropsTheDestinationsChildren) {
  TestGame game;
  std::vector<int> log;
  Parent target;
  target.addChild(std::make_unique<CountdownChild>(5, log, 1));
  Parent source;
  source.x = 12.5;
  source.vy = -3.0;
  source.frame = 7;
  source.facingRight = true;
  source.extentDown = 16.0;

  target = source;
  EXPECT_EQ(target.x, 12.5);
  EXPECT_EQ(target.vy, -3.0);
  EXPECT_EQ(target.frame, 7);
  EXPECT_TRUE(target.facingRight);
  EXPECT_EQ(target.extentDown, 16.0);
  EXPECT_TRUE(target.children.empty());

  target.addChild(std::make_unique<CountdownChild>(5, log, 2));
  // Assigning through a second name makes this a self-assignment, which must not drop the children
  // as assignment from another object does.
  GameObject& same = target;
  target = static_cast<Parent&>(same);
  EXPECT_EQ(target.children.size(), 1u);
}

TEST(ObjectModel, InvisibleObjectStillDrawsItsChildrenAtTruncatedPositions) {
  TestGame game;
  SpriteSheet parentSheet{1, 8, 8, 4, 4, 1};
  SpriteSheet childSheet{2, 2, 2, 1, 1, 1};
  Parent parent;
  parent.sheet = &parentSheet;
  parent.visible = false;
  auto child = std::make_unique<Parent>();
  child->sheet = &childSheet;
  child->visible = true;
  child->x = 10.9;
  child->y = -3.7;
  child->frame = 3;
  child->facingRight = true;
  parent.addChild(std::move(child));

  // Positions are cut towards zero: 10.9 becomes 10 and -3.7 becomes -3, where rounding down would
  // give -4.
  parent.draw(0.0);
  const auto frames = game.renderer.frames();
  // One frame, not two: the hidden parent adds none of its own.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].sheet, &childSheet);
  EXPECT_EQ(frames[0].x, 10);
  EXPECT_EQ(frames[0].y, -3);
  EXPECT_EQ(frames[0].frame, 3);
  EXPECT_TRUE(frames[0].mirrored);
}

}  // namespace
