#pragma once

#include <cstdint>
#include <vector>

#include "platform/renderer.h"

// Where the view of 400 x 300 units is drawn.
enum class ViewTarget {
  // At odd scales into an RGBA target of 400 x 300 pixels with an alpha channel of its own, at
  // even scales into one of 800 x 600, which presentFrame then shows scaled on the window; so at
  // even scales the background bands, whose offsets fall between whole units, lie on the pixels
  // of the 800 x 600 display, and at odd scales on whole units. At scale 2 a window with
  // destination alpha is drawn into straight instead, which is the same picture without the
  // copy. A driver without framebuffer objects gets Window instead.
  Offscreen,
  // Straight into the window through a centred viewport at the whole-number scale. Then the
  // window must have destination alpha for the front-to-back rule, and the background bands are
  // placed to the screen pixel at every scale.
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
  // Makes the view's own target the given number of pixels to a unit, and binds it.
  void bindTarget(int pixelsPerUnit);

  ViewTarget target_;
  bool framebufferObjects_ = false;
  // Whether the window has the destination alpha that drawing straight into it needs.
  bool windowAlpha_ = false;
  // The view's own target: its pixels, the framebuffer they are attached to, and its pixels to a
  // unit (0 before its pixels are first given a size).
  std::uint32_t viewPixels_ = 0;
  std::uint32_t viewFramebuffer_ = 0;
  int targetPixelsPerUnit_ = 0;
  // Whether the frame being drawn goes straight into the window.
  bool frameInWindow_ = true;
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
