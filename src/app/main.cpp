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
  return loop.run();
}
