#pragma once

#include "platform/platform.h"

// The browser's canvas, keyboard, mouse and clock through emscripten's GLFW, and the gamepad
// through the browser's Gamepad API. The page around the canvas scales it and owns full screen;
// the canvas's own drawing buffer is the view at one pixel a unit.
class WebPlatform final : public Platform {
 public:
  void openDisplay(DisplayMode mode) override;
  bool windowOpen() override;
  bool keyDown(int key) override;
  bool mouseButtonDown(int button) override;
  MousePosition mousePosition() override;
  GamepadState gamepad() override;
  double time() override;
  void setTime(double seconds) override;
  void sleep(double seconds) override;
  void swapBuffers() override;
  void terminate() override;
};
