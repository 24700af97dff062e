#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/renderer.h"

// Records what the game draws instead of drawing it.
class RecordingRenderer final : public Renderer {
 public:
  enum class Kind { Frame, Parallax, Quads, BeginFrame, Push, Pop, Present };

  struct Call {
    Kind kind;
    const SpriteSheet* sheet = nullptr;
    std::uint32_t texture = 0;
    int x = 0;  // or the window's width and height of a present
    int y = 0;
    int frame = 0;
    bool mirrored = false;
    double cameraX = 0.0;  // parallax camera, or the translation of a push
    double cameraY = 0.0;
    double factor = 0.0;
    std::vector<TexturedQuad> quads{};  // of a batch of quads
  };

  void setFixedState() override { fixedStateSet = true; }
  std::uint32_t createTexture(const Image& image) override {
    textures.push_back(image);
    return static_cast<std::uint32_t>(textures.size());
  }
  // Replaces the recorded picture of a texture this renderer made.
  bool updateTexture(std::uint32_t texture, const Image& image) override {
    if (texture == 0 || texture > textures.size()) return false;
    textures[texture - 1] = image;
    ++updates;
    return true;
  }
  void drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) override {
    calls.push_back({Kind::Frame, &sheet, sheet.texture, x, y, frame, mirrored});
  }
  void drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY,
                         double factor) override {
    calls.push_back(
        {Kind::Parallax, &sheet, sheet.texture, 0, 0, 0, false, cameraX, cameraY, factor});
  }
  void drawQuads(std::uint32_t texture, std::span<const TexturedQuad> quads) override {
    Call call{Kind::Quads};
    call.texture = texture;
    call.quads.assign(quads.begin(), quads.end());
    calls.push_back(std::move(call));
  }
  void beginFrame() override { calls.push_back({Kind::BeginFrame}); }
  void pushTranslation(double x, double y) override {
    calls.push_back({Kind::Push, nullptr, 0, 0, 0, 0, false, x, y});
  }
  void popTranslation() override { calls.push_back({Kind::Pop}); }
  void presentFrame(int windowWidth, int windowHeight) override {
    calls.push_back({Kind::Present, nullptr, 0, windowWidth, windowHeight});
  }
  std::array<std::string, 3> driverStrings() override {
    return {"Test Vendor", "Test Renderer", "1.1 Test"};
  }

  // The frames drawn, in order.
  std::vector<Call> frames() const {
    std::vector<Call> result;
    for (const Call& call : calls)
      if (call.kind == Kind::Frame) result.push_back(call);
    return result;
  }

  std::vector<Call> calls;
  std::vector<Image> textures;
  int updates = 0;
  bool fixedStateSet = false;
};
