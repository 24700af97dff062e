#pragma once

#include <cstdint>
#include <vector>

#include "platform/renderer.h"

// Where the view of 400 x 300 units is drawn.
enum class ViewTarget {
  // Into an RGBA target of exactly 400 x 300 pixels with an alpha channel of its own, which
  // presentFrame then shows scaled on the window. A driver without framebuffer objects gets
  // Window instead.
  Offscreen,
  // Straight into the window through a centred viewport at the whole-number scale. Then the
  // window must have destination alpha for the front-to-back rule, and the background bands are
  // placed to the screen pixel rather than to the view unit.
  Window,
};

// Immediate-mode OpenGL drawing.
class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(ViewTarget target = ViewTarget::Offscreen) : target_(target) {}

  // Also makes the view's target; the context must be current.
  void setFixedState() override;
  std::uint32_t createTexture(const Image& image) override;
  bool updateTexture(std::uint32_t texture, const Image& image) override;
  void drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) override;
  void drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY,
                         double factor) override;
  void drawQuads(std::uint32_t texture, std::span<const TexturedQuad> quads) override;
  void beginFrame() override;
  void pushTranslation(double x, double y) override;
  void popTranslation() override;
  void presentFrame(int windowWidth, int windowHeight) override;
  std::array<std::string, 3> driverStrings() override;

  // Where the view is drawn after setFixedState.
  ViewTarget target() const { return target_; }

 private:
  // Whether a quad with these corners, under the current translation, lies wholly outside the
  // view.
  bool outsideView(double x0, double y0, double x1, double y1) const;

  ViewTarget target_;
  bool framebufferObjects_ = false;
  // The view's own target: its pixels and the framebuffer they are attached to.
  std::uint32_t viewPixels_ = 0;
  std::uint32_t viewFramebuffer_ = 0;
  // The window's size at the last presentFrame, or when the display opened: a view drawn
  // straight into the window is placed for it, so the first frame after a change of size is
  // placed for the size before.
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  // The model-view translation as the driver holds it, and those pushed beneath it, so that a
  // quad can be placed in the view before it is sent.
  struct Offset {
    double x = 0.0;
    double y = 0.0;
  };
  Offset offset_;
  std::vector<Offset> pushedOffsets_;
};
