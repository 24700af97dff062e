#include "level/figure_driver.h"

#include <algorithm>

#include "level/key_platform.h"

namespace level {

bool touches(const Character& figure, Point point) {
  return point.x > figure.x - figure.extentLeft && point.x < figure.x + figure.extentRight &&
         point.y > figure.y - figure.extentDown && point.y < figure.y + figure.extentUp;
}

bool resting(const Character& figure) {
  return figure.onGround && figure.vx == 0.0 && figure.vy == 0.0;
}

FigureDriver::FigureDriver(std::vector<Point> memories) : memories_(std::move(memories)) {
  // The bit comes from the index before sorting, so bit k still means memories_[k].
  for (std::size_t k = 0; k < memories_.size(); ++k) byX_.push_back({memories_[k], 1u << k});
  std::sort(byX_.begin(), byX_.end(),
            [](const Sorted& a, const Sorted& b) { return a.point.x < b.point.x; });
}

void FigureDriver::step(Character& figure, std::uint8_t held) {
  KeyPlatform::hold(held);
  figure.update();
  figure.children.clear();
  ++steps;
  if (recording) keys.push_back(held);
  if (covered != nullptr)
    covered->addBox(figure.x - figure.extentLeft, figure.y - figure.extentDown,
                    figure.x + figure.extentRight, figure.y + figure.extentUp);
  const double right = figure.x + figure.extentRight;
  for (const Sorted& memory : byX_) {
    if (memory.point.x >= right) break;
    if (touches(figure, memory.point)) touched |= memory.bit;
  }
}

bool FigureDriver::settle(Character& figure) {
  for (int n = 0; n < phaseLimit; ++n) {
    step(figure, 0);
    if (resting(figure)) return true;
  }
  return false;
}

bool FigureDriver::run(Character& figure, const Move& move) {
  const std::uint8_t held = move.heldKeys();
  for (int n = 0; n < move.steps; ++n) step(figure, held);
  return finish(figure, move);
}

bool FigureDriver::finish(Character& figure, const Move& move) {
  if (move.jump) {
    const std::uint8_t held = move.heldKeys() | JumpKey;
    // The figure may still be on the ground in the jump's first steps; without this flag that
    // would count as landing.
    bool leftGround = false;
    int n = 0;
    for (; n < phaseLimit; ++n) {
      step(figure, held);
      if (!figure.onGround) leftGround = true;
      if (leftGround && figure.onGround) break;
    }
    if (n == phaseLimit) return false;
  }
  return settle(figure);
}

}  // namespace level
