#include "platform/typed_key.h"

#include <gtest/gtest.h>

namespace {

// Key numbers by US place, as the window library numbers them.
constexpr int slashKey = 47;
constexpr int commaKey = 44;
constexpr int minusKey = 45;
constexpr int mKey = 77;

TEST(TypedKey, IsAtItsUsPlaceWithShiftUntilTyped) {
  constexpr TypedKey key(slashKey, '?');
  EXPECT_EQ(key.position(), slashKey);
  EXPECT_TRUE(key.needsShift());
}

// A French keyboard types '?' with Shift and the key at the US place of M; a German one with
// Shift and the key at the US place of '-'.
TEST(TypedKey, LearnsTheKeyThatTypedItFromThePressBeforeIt) {
  for (const int position : {mKey, minusKey}) {
    SCOPED_TRACE(position);
    TypedKey key(slashKey, '?');
    key.pressed(position, true);
    key.typed('?');
    EXPECT_EQ(key.position(), position);
    EXPECT_TRUE(key.needsShift());
    // Another key and character later change nothing.
    key.pressed(commaKey, false);
    key.typed(',');
    EXPECT_EQ(key.position(), position);
  }
}

TEST(TypedKey, LearnsAKeyThatTypesItWithoutShift) {
  TypedKey key(slashKey, '?');
  key.pressed(commaKey, false);
  key.typed('?');
  EXPECT_EQ(key.position(), commaKey);
  EXPECT_FALSE(key.needsShift());
}

TEST(TypedKey, KeepsItsPlaceForACharacterWithNoPressBeforeIt) {
  TypedKey key(slashKey, '?');
  key.typed('?');
  EXPECT_EQ(key.position(), slashKey);
  EXPECT_TRUE(key.needsShift());
}

}  // namespace
