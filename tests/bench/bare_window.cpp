// The least a program can do to show a frame in the game's display: open the same full-screen
// window with the same settings, clear the view, show it, swap once. It prints "first frame swapped
// at " and the monotonic clock in seconds, as the start-up probe does, so the two can be compared.
#include <iostream>

#include "monotonic_seconds.h"
#include "platform/gl_renderer.h"
#include "platform/glfw_platform.h"

int main() {
  GlfwPlatform platform;
  GlRenderer renderer;
  platform.openDisplay(DisplayMode::FullScreen);
  renderer.setFixedState();
  renderer.beginFrame();
  const FramebufferSize window = platform.framebufferSize();
  renderer.presentFrame(window.width, window.height);
  platform.swapBuffers();
  const double swapped = monotonicSeconds();
  const bool opened = platform.windowOpen();
  if (opened) std::cout << "first frame swapped at " << swapped << std::endl;
  platform.terminate();
  return opened ? 0 : 1;
}
