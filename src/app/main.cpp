#include <csignal>
#include <memory>

#include "app/game_loop.h"
#include "app/setup.h"
#include "platform/gl_renderer.h"
#include "platform/glfw_platform.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/sdl_sound_engine.h"

int main() {
  GlfwPlatform glfwPlatform;
  GlRenderer glRenderer;
  usePlatform(glfwPlatform);
  useRenderer(glRenderer);
  startSound(std::make_unique<SdlSoundEngine>());
  GameLoop loop;
  const int status = loop.run();
  // Stopped by a signal, the program has shut down as after Escape; it then ends by that signal,
  // so that whoever sent it sees the status it expects.
  if (const int signal = glfwPlatform.stopSignal(); signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}
