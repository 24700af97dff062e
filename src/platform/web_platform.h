#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

// The browser's canvas, keyboard, mouse and clock through emscripten's GLFW, the gamepad
// through the browser's Gamepad API, and the page's touch controls as the keys they stand for.
// The page around the canvas scales it and owns full screen; the canvas's own drawing buffer is
// the view at two pixels a unit where the page shows it at an even number of screen pixels a
// unit, as the desktop's 800 x 600 display has it, and at one pixel a unit otherwise.
class WebPlatform final : public Platform {
 public:
  // Gives the canvas's drawing buffer the size for the page's present scale. Called before a
  // pass draws, since a new size clears the buffer.
  void fitCanvas();

  std::optional<std::string> openDisplay(DisplayMode mode) override;
  void toggleFullScreen() override;
  FramebufferSize framebufferSize() override;
  bool windowOpen() override;
  bool keyDown(int key) override;
  bool mouseButtonDown(int button) override;
  MousePosition mousePosition() override;
  double takeWheelTurn() override;
  GamepadState gamepad() override;
  double time() override;
  void setTime(double seconds) override;
  void sleep(double seconds) override;
  void pollEvents() override;
  void swapBuffers() override;
  void terminate() override;
};
