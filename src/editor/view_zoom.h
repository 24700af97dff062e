#pragma once

#include "editor/editor_view.h"
#include "game/key_latch.h"

// The editing view's zoom: the mouse wheel steps it, a notch toward the designer out and one
// away in, and so do '-' (out) and '=' (in), or the keypad's - and +, once for each press.
class ViewZoom {
 public:
  int zoom() const { return zoom_; }
  // Clamped to nearestZoom to farthestZoom.
  void set(int zoom);
  // One step: takes the wheel's turn and the keys.
  void step();

 private:
  int zoom_ = nearestZoom;
  // The wheel's turn not yet spent on a step, less than a notch either way.
  double wheel_ = 0.0;
  KeyLatch outKey_;
  KeyLatch inKey_;
};
