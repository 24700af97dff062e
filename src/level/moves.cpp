/*
 * Describes moves as data, turns them into key bits and names, and builds the one shared list that
 * the search tries.
 */
#include "level/moves.h"

#include "level/key_platform.h"

namespace level {

std::uint8_t Move::heldKeys() const {
  std::uint8_t keys = direction < 0 ? LeftKey : direction > 0 ? RightKey : 0;
  if (walk) keys |= WalkKey;
  return keys;
}

std::string Move::name() const {
  const std::string side = direction < 0 ? "left" : direction > 0 ? "right" : "up";
  if (jump) return steps == 0 ? "jump " + side : "jump " + side + " after " + std::to_string(steps);
  return std::string(walk ? "walk " : "run ") + side + " " + std::to_string(steps);
}

const std::vector<Move>& standardMoves() {
  // Built once, on first use. Searches store moves as indices into this list: 0 is the jump
  // straight up, 1 to 12 go left and 13 to 24 go right.
  static const std::vector<Move> moves = [] {
    std::vector<Move> list{{0, false, 0, true}};
    for (int direction : {-1, 1}) {
      for (int steps : {8, 20}) list.push_back({direction, true, steps, false});
      for (int steps : {15, 40, 90}) list.push_back({direction, false, steps, false});
      for (int steps : {0, 8, 16, 25, 40, 70, 110}) list.push_back({direction, false, steps, true});
    }
    return list;
  }();
  return moves;
}

}  // namespace level
