/*
 * Keeps the program's current platform and renderer, each of which must be installed before it is
 * first fetched.
 */
#include <cassert>

#include "platform/platform.h"
#include "platform/renderer.h"

namespace {
// Neither pointer owns its object, which must outlive every later fetch.
Platform* currentPlatform = nullptr;
Renderer* currentRenderer = nullptr;
}  // namespace

Platform& platform() {
  assert(currentPlatform != nullptr);
  return *currentPlatform;
}

void usePlatform(Platform& platform) {
  currentPlatform = &platform;
}

Renderer& renderer() {
  assert(currentRenderer != nullptr);
  return *currentRenderer;
}

void useRenderer(Renderer& renderer) {
  currentRenderer = &renderer;
}
