#pragma once

#include "editor/font_sheet.h"
#include "game/key_latch.h"

// The editor's keys over the view, in two columns along its top, on a dark band: F12 or '?' (on
// the keyboard's layout) shows them and hides them again. Hidden at start.
class KeyHelp {
 public:
  // One step: F12 or '?' switches, once for each press.
  void step();
  bool shown() const { return shown_; }
  void show(bool shown) { shown_ = shown; }
  // Nothing while hidden.
  void draw(const FontSheet& font) const;

 private:
  bool shown_ = false;
  KeyLatch key_;
};
