#include "editor/view_zoom.h"

#include <algorithm>

#include "platform/platform.h"

void ViewZoom::set(int zoom) {
  zoom_ = std::clamp(zoom, nearestZoom, farthestZoom);
}

void ViewZoom::step() {
  // A touchpad turns the wheel by parts of a notch: they add up to a step. More than the whole
  // range of zooms is no more use than the range.
  const double turn = platform().takeWheelTurn();
  constexpr double range = farthestZoom - nearestZoom + 1;
  if (turn == turn) wheel_ = std::clamp(wheel_ + turn, -range, range);
  int steps = 0;
  for (; wheel_ >= 1.0; wheel_ -= 1.0) --steps;
  for (; wheel_ <= -1.0; wheel_ += 1.0) ++steps;
  if (outKey_.pressed(keyDown(key::Minus) || keyDown(key::KeypadSubtract))) ++steps;
  if (inKey_.pressed(keyDown(key::Equal) || keyDown(key::KeypadAdd))) --steps;
  set(zoom_ + steps);
}
