#pragma once

#include "game/key_latch.h"
#include "platform/sprite_sheet.h"

// The program: start-up, the fixed-step loop and shutdown. It owns the sheets of the figure, the
// backgrounds and the story prompt, which the objects point at, so it must not move.
class GameLoop {
 public:
  static constexpr double stepLength = 1.0 / 60.0;

  GameLoop() = default;
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  // Start-up up to the first pass; false when Escape was already down and the loop is skipped.
  bool start();
  // One pass: the steps that are due, one frame shown on the window, the swap, F11 between
  // full screen and window (game only), and M muting and unmuting the sound. False when the
  // loop ends.
  bool pass();
  // One fixed step of the story or of play.
  void step();
  void drawFrame() const;
  // Whether the story's pictures show rather than play; the web page asks, to turn a page at a
  // tap on the view.
  bool storyShowing() const;
  // Closes the display and the sound engine.
  void shutdown();
  // The whole program; returns the exit status.
  int run();

  double startX = 800.0;
  double startY = 4800.0;
  double simTime = 0.0;
  double frameTime = 0.0;

  SpriteSheet guySheet;
  SpriteSheet puffSheet;
  SpriteSheet spaceSheet;
  SpriteSheet dunes1Sheet;
  SpriteSheet dunes2Sheet;
  SpriteSheet dunes3Sheet;
  SpriteSheet presszSheet;

 private:
  KeyLatch fullScreenKey_;
  KeyLatch muteKey_;
  bool muted_ = false;
};
