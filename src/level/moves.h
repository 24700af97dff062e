#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace level {

// One move from a resting figure: hold the direction (with 'A' to walk, or not) for a number of
// steps, then, for a jump, add 'Z' until the figure is back on the ground; then let go of every
// key until it stands still.
struct Move {
  int direction = 0;  // -1 left, 0 none, +1 right
  bool walk = false;
  int steps = 0;
  bool jump = false;

  // The keys held before the jump, as KeyBit flags.
  std::uint8_t heldKeys() const;
  // "run left 40", "walk right 8", "jump up", "jump right after 25".
  std::string name() const;
};

// The moves the search tries from every resting place, in the order it tries them.
const std::vector<Move>& standardMoves();

}  // namespace level
