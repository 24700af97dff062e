#pragma once

#include "platform/renderer.h"

// Immediate-mode OpenGL drawing.
class GlRenderer final : public Renderer {
 public:
  void setFixedState() override;
  std::uint32_t createTexture(const Image& image) override;
  void drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) override;
  void drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY,
                         double factor) override;
  void beginFrame() override;
  void pushTranslation(double x, double y) override;
  void popTranslation() override;
  std::array<std::string, 3> driverStrings() override;
};
