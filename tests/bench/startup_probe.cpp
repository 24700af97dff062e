// The game's own start-up and first pass, with the real window, drawing and sound, as the game
// program runs them; after the first frame is swapped it prints "first frame swapped at " and
// the monotonic clock in seconds, then shuts down. Run it in the game folder.
#include <iostream>
#include <memory>

#include "app/game_loop.h"
#include "app/setup.h"
#include "monotonic_seconds.h"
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
  const bool started = loop.start() && loop.pass();
  const double swapped = monotonicSeconds();
  if (started) std::cout << "first frame swapped at " << swapped << std::endl;
  loop.shutdown();
  return started ? 0 : 1;
}
