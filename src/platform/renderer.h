#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/sprite_sheet.h"

// A decoded picture: RGBA bytes, bottom row first, alpha 255 where the file has none.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// A rectangle of a texture drawn onto a rectangle of the view: its corners in the coordinates of
// the current translation, and the texture coordinates at them (t = 0 at the picture's bottom).
struct TexturedQuad {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  float u0 = 0.0f;
  float v0 = 0.0f;
  float u1 = 0.0f;
  float v1 = 0.0f;
};

// Where drawing goes: OpenGL in the programs, a recorder in the tests.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // The fixed drawing state, set once right after the display opens.
  virtual void setFixedState() = 0;
  // Returns the texture name, or 0 when the picture cannot be uploaded.
  virtual std::uint32_t createTexture(const Image& image) = 0;
  // Gives a texture made by createTexture a new picture, of any size. False when it cannot.
  virtual bool updateTexture(std::uint32_t texture, const Image& image) = 0;
  virtual void drawFrame(const SpriteSheet& sheet, int x, int y, int frame, bool mirrored) = 0;
  virtual void drawParallaxLayer(const SpriteSheet& sheet, double cameraX, double cameraY,
                                 double factor) = 0;
  // Many quads of one texture in one go, in order, under the same rules as drawFrame: for the
  // editor's views of the world, which draw thousands of small pieces a frame.
  virtual void drawQuads(std::uint32_t texture, std::span<const TexturedQuad> quads) = 0;
  // Clears the 400 x 300 view and loads the identity model-view matrix.
  virtual void beginFrame() = 0;
  virtual void pushTranslation(double x, double y) = 0;
  virtual void popTranslation() = 0;
  // Shows the drawn view on a window of the given size in pixels: scaled by the largest whole
  // number that fits (at least 1), so that every view unit is a square block of pixels, centred,
  // the rest of the window black.
  virtual void presentFrame(int windowWidth, int windowHeight) = 0;
  // Vendor, renderer and version, as the driver reports them.
  virtual std::array<std::string, 3> driverStrings() = 0;
};

Renderer& renderer();
void useRenderer(Renderer& renderer);
