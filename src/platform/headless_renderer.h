#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/renderer.h"

// A renderer for programs that run the game without a display (the level checker, the
// benchmarks that measure no drawing): every picture gets texture 1 and nothing is drawn.
class HeadlessRenderer final : public Renderer {
 public:
  void setFixedState() override {}
  std::uint32_t createTexture(const Image& /*image*/) override { return 1; }
  bool updateTexture(std::uint32_t /*texture*/, const Image& /*image*/) override { return true; }
  void drawFrame(const SpriteSheet& /*sheet*/, int /*x*/, int /*y*/, int /*frame*/,
                 bool /*mirrored*/) override {}
  void drawParallaxLayer(const SpriteSheet& /*sheet*/, double /*cameraX*/, double /*cameraY*/,
                         double /*factor*/) override {}
  void drawQuads(std::uint32_t /*texture*/, std::span<const TexturedQuad> /*quads*/) override {}
  void beginFrame() override {}
  void pushTranslation(double /*x*/, double /*y*/) override {}
  void popTranslation() override {}
  void presentFrame(int /*windowWidth*/, int /*windowHeight*/) override {}
  std::array<std::string, 3> driverStrings() override { return {"none", "none", "none"}; }
};
