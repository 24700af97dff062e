#pragma once

#include "platform/platform.h"

// The real window, keyboard, mouse and clock.
class GlfwPlatform final : public Platform {
 public:
  // Takes SIGTERM, SIGINT, SIGHUP and SIGQUIT as a request to stop: the window then counts as
  // closed.
  GlfwPlatform();
  // The signal that asked the program to stop, or 0.
  int stopSignal() const;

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
