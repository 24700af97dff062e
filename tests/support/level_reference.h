#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "game/player/character.h"
#include "level/search.h"
#include "move_by_move_search.h"

// Every field of the figure that a step reads or writes, bit for bit, as one line of text.
inline std::string figureState(const Character& figure) {
  std::string text;
  for (double value : {figure.x, figure.y, figure.vx, figure.vy, figure.frameTimer})
    text += std::to_string(std::bit_cast<std::uint64_t>(value)) + " ";
  for (int value : {figure.frame, figure.animState}) text += std::to_string(value) + " ";
  for (bool flag : {figure.onGround, figure.facingRight, figure.jumpKeyDown, figure.physicsOn})
    text += flag ? "1 " : "0 ";
  return text;
}

// The same places in the same order, each reached by the same move from the same place, with
// the figure in exactly the same state; and each memory first reached by the same move.
inline void expectSameSearch(const level::SearchResult& expected,
                             const level::SearchResult& actual) {
  ASSERT_EQ(actual.nodes.size(), expected.nodes.size());
  for (std::size_t n = 0; n < expected.nodes.size(); ++n) {
    SCOPED_TRACE("place " + std::to_string(n));
    EXPECT_EQ(actual.nodes[n].parent, expected.nodes[n].parent);
    EXPECT_EQ(actual.nodes[n].move, expected.nodes[n].move);
    EXPECT_EQ(figureState(actual.nodes[n].figure), figureState(expected.nodes[n].figure));
  }
  ASSERT_EQ(actual.reaches.size(), expected.reaches.size());
  for (std::size_t k = 0; k < expected.reaches.size(); ++k) {
    EXPECT_EQ(actual.reaches[k].from, expected.reaches[k].from) << "memory " << k;
    EXPECT_EQ(actual.reaches[k].move, expected.reaches[k].move) << "memory " << k;
  }
}
