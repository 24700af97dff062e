#pragma once

#include <cstdint>
#include <vector>

#include "game/player/character.h"
#include "level/cell_map.h"
#include "level/moves.h"

namespace level {

// A memory's point, as the figure's touch test sees it.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

// The game's touch test: the point lies strictly inside the figure's box.
bool touches(const Character& figure, Point point);

bool resting(const Character& figure);

// Plays keys on one figure at a time with the game's own figure and motion code, on the calling
// thread, and notes which memories the figure touched and which keys it held. The game must be
// set up for the search (see Simulator) while it plays.
class FigureDriver {
 public:
  // The most steps a jump or a settling may take before the move counts as never ending.
  static constexpr int phaseLimit = 400;

  explicit FigureDriver(std::vector<Point> memories);

  // Memory k touched since this was last cleared sets bit k.
  std::uint32_t touched = 0;
  // The keys of every step, when recording.
  std::vector<std::uint8_t> keys;
  bool recording = false;
  long long steps = 0;
  // When set, every cell that the figure's box overlaps after a step is added to it.
  CellMap* covered = nullptr;

  void step(Character& figure, std::uint8_t held);
  // Lets go of every key until the figure stands still; false if it never does.
  bool settle(Character& figure);
  // Plays a move from a resting figure; false if the figure does not come to rest after it.
  bool run(Character& figure, const Move& move);
  // The rest of a move whose keys have been held for its steps: the jump, if any, then settling.
  bool finish(Character& figure, const Move& move);

  const std::vector<Point>& memories() const { return memories_; }

 private:
  struct Sorted {
    Point point;
    std::uint32_t bit = 0;
  };

  std::vector<Point> memories_;
  // The memories from left to right, so that a step looks only at those beside the figure.
  std::vector<Sorted> byX_;
};

}  // namespace level
