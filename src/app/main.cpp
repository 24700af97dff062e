#include <memory>

#include "app/game_loop.h"
#include "app/gl_renderer.h"
#include "app/glfw_platform.h"
#include "app/platform.h"
#include "app/renderer.h"
#include "app/sdl_sound_engine.h"
#include "app/setup.h"

int main() {
  GlfwPlatform glfwPlatform;
  GlRenderer glRenderer;
  usePlatform(glfwPlatform);
  useRenderer(glRenderer);
  startSound(std::make_unique<SdlSoundEngine>());
  GameLoop loop;
  return loop.run();
}
