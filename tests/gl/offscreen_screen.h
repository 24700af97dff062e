#pragma once

#include <GL/osmesa.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/renderer.h"

using Colour = std::array<std::uint8_t, 4>;

// A picture of the given size whose texels come from colourAt(column, row), row 0 at the bottom.
template <typename ColourAt>
Image picture(int width, int height, ColourAt colourAt) {
  Image image{width, height, {}};
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const Colour colour = colourAt(column, row);
      image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
    }
  return image;
}

inline Image solid(int width, int height, Colour colour) {
  return picture(width, height, [&](int, int) { return colour; });
}

// Whether a screen keeps 8 bits of each colour and an alpha channel of its own, as the game's
// window asks for, or has no alpha, as some drivers give. The one screen without alpha that the
// offscreen driver draws exactly has 5, 6 and 5 bits of red, green and blue.
enum class ScreenAlpha { Kept, None };

// The colour a screen without alpha keeps of a colour drawn on it: the high 5, 6 and 5 bits of
// red, green and blue, and alpha at 255.
inline Colour withoutAlpha(Colour colour) {
  return {static_cast<std::uint8_t>(colour[0] >> 3), static_cast<std::uint8_t>(colour[1] >> 2),
          static_cast<std::uint8_t>(colour[2] >> 3), 255};
}

// A screen of any size, with or without alpha, drawn by the same software rasteriser the game
// gets under a virtual display, and current from construction on. A screen made to share with
// another one has that one's textures.
class OffscreenScreen {
 public:
  OffscreenScreen(int width, int height, ScreenAlpha alpha = ScreenAlpha::Kept,
                  const OffscreenScreen* sharing = nullptr)
      : width_(width),
        height_(height),
        buffer_(static_cast<std::size_t>(width) * height * 4),
        type_(alpha == ScreenAlpha::Kept ? GL_UNSIGNED_BYTE : GL_UNSIGNED_SHORT_5_6_5),
        context_(OSMesaCreateContextExt(alpha == ScreenAlpha::Kept ? OSMESA_RGBA : OSMESA_RGB_565,
                                        0, 8, 0,
                                        sharing != nullptr ? sharing->context_ : nullptr)) {
    current_ = makeCurrent();
  }
  ~OffscreenScreen() {
    if (context_ != nullptr) OSMesaDestroyContext(context_);
  }
  OffscreenScreen(const OffscreenScreen&) = delete;
  OffscreenScreen& operator=(const OffscreenScreen&) = delete;

  // Makes this screen the one drawn on; false when it cannot be.
  bool makeCurrent() {
    return context_ != nullptr &&
           OSMesaMakeCurrent(context_, buffer_.data(), type_, width_, height_) == GL_TRUE;
  }

  bool current() const { return current_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The window's pixels as RGBA, bottom row first. Leaves the read target at the window.
  std::vector<std::uint8_t> read() const {
    std::vector<std::uint8_t> pixels(buffer_.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  // Paints the whole window in one colour, as leftovers of some earlier picture would be.
  void fill(Colour colour) const {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const auto level = [&colour](int k) { return static_cast<float>(colour[k]) / 255.0f; };
    glClearColor(level(0), level(1), level(2), level(3));
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // the renderer's own
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> buffer_;
  GLenum type_;
  OSMesaContext context_;
  bool current_ = false;
};
