// The game as the game program runs it, with the real window, drawing and sound, which also
// writes the monotonic clock in seconds to standard error after every swap ("swapped at "), so
// that the benchmark script can count the frames of any stretch of play. Run it in the game
// folder; it is driven by keys like the game.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/game_loop.h"
#include "app/setup.h"
#include "monotonic_seconds.h"
#include "platform/gl_renderer.h"
#include "platform/glfw_platform.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sdl_sound_engine.h"

namespace {

// The real platform, with the moment of every swap written down.
class SwapTimingPlatform final : public Platform {
 public:
  std::optional<std::string> openDisplay(DisplayMode mode) override {
    return window_.openDisplay(mode);
  }
  void toggleFullScreen() override { window_.toggleFullScreen(); }
  FramebufferSize framebufferSize() override { return window_.framebufferSize(); }
  bool windowOpen() override { return window_.windowOpen(); }
  bool keyDown(int key) override { return window_.keyDown(key); }
  bool mouseButtonDown(int button) override { return window_.mouseButtonDown(button); }
  MousePosition mousePosition() override { return window_.mousePosition(); }
  GamepadState gamepad() override { return window_.gamepad(); }
  double time() override { return window_.time(); }
  void setTime(double seconds) override { window_.setTime(seconds); }
  void sleep(double seconds) override { window_.sleep(seconds); }
  void pollEvents() override { window_.pollEvents(); }
  void swapBuffers() override {
    window_.swapBuffers();
    std::fprintf(stderr, "swapped at %.6f\n", monotonicSeconds());
  }
  void terminate() override { window_.terminate(); }

 private:
  GlfwPlatform window_;
};

}  // namespace

int main() {
  SwapTimingPlatform platform;
  GlRenderer glRenderer;
  usePlatform(platform);
  useRenderer(glRenderer);
  startSound(std::make_unique<SdlSoundEngine>());
  GameLoop loop;
  return loop.run();
}
