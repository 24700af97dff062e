#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "level/moves.h"
#include "level/search.h"
#include "level/simulator.h"
#include "player/character.h"

// The level search as its rule reads, with nothing shared between moves: every move played on
// its own from a fresh copy of the resting figure, the places taken breadth first.
inline level::SearchResult searchMoveByMove(level::Simulator& simulator, const Character& start) {
  const std::vector<level::Move>& moves = level::standardMoves();
  level::SearchResult result;
  result.reaches.resize(simulator.memories().size());
  result.nodes.push_back({start, -1, -1});
  std::unordered_set<std::uint64_t> seen{level::placeKey(start)};
  for (std::size_t current = 0; current < result.nodes.size(); ++current) {
    for (std::size_t m = 0; m < moves.size(); ++m) {
      Character figure = result.nodes[current].figure;
      simulator.touched = 0;
      const bool rests = simulator.run(figure, moves[m]);
      for (std::size_t k = 0; k < result.reaches.size(); ++k)
        if ((simulator.touched >> k & 1u) != 0 && result.reaches[k].from < 0)
          result.reaches[k] = {static_cast<int>(current), static_cast<int>(m)};
      if (rests && seen.insert(level::placeKey(figure)).second)
        result.nodes.push_back({figure, static_cast<int>(current), static_cast<int>(m)});
    }
  }
  return result;
}

// Every field of the figure that a step reads or writes, bit for bit, as one line of text.
inline std::string figureState(const Character& figure) {
  std::string text;
  for (double value : {figure.x, figure.y, figure.vx, figure.vy, figure.frameTimer})
    text += std::to_string(std::bit_cast<std::uint64_t>(value)) + " ";
  for (int value : {figure.frame, figure.animState, int{figure.onGround}, int{figure.facingRight},
                    int{figure.jumpKeyDown}, int{figure.physicsOn}})
    text += std::to_string(value) + " ";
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
