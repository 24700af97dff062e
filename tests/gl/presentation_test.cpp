#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "offscreen_screen.h"
#include "platform/gl_renderer.h"

namespace {

constexpr Colour leftovers{200, 0, 200, 255};

// Every texel of the 400 x 300 view its own colour: red and green the low bits of the column and
// the row, blue their high bits.
Colour codedTexel(int column, int row) {
  return {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row),
          static_cast<std::uint8_t>(column >> 8 | (row >> 8) << 1), 255};
}

struct Screen {
  int width;
  int height;
  int scale;
  int left;  // the view's lower left corner in window pixels, from the lower left
  int bottom;
};

// Screens of common sizes, and sizes just below a whole scale and below the view itself.
constexpr Screen screens[] = {
    {800, 600, 2, 0, 0},     {1920, 1080, 3, 360, 90}, {2560, 1440, 4, 480, 120},
    {1024, 768, 2, 112, 84}, {1366, 768, 2, 283, 84},  {1200, 899, 2, 200, 149},
    {799, 599, 1, 199, 149}, {400, 300, 1, 0, 0},      {320, 240, 1, -40, -30},
};

std::string describe(const Screen& screen, ViewTarget target, ScreenAlpha alpha) {
  return std::to_string(screen.width) + " x " + std::to_string(screen.height) +
         (alpha == ScreenAlpha::None ? " without alpha" : "") +
         (target == ViewTarget::Offscreen ? ", offscreen" : ", straight into the window");
}

// Draws the coded view on a screen, shows it, and compares every window pixel: inside the view
// the texel its block belongs to, outside it black. Returns the number of wrong pixels, after
// reporting the first few.
int wrongPixels(const Screen& screen, ViewTarget target, ScreenAlpha alpha = ScreenAlpha::Kept) {
  OffscreenScreen window(screen.width, screen.height, alpha);
  EXPECT_TRUE(window.current());
  GlRenderer renderer(target);
  renderer.setFixedState();
  EXPECT_EQ(renderer.target(), target);
  const std::uint32_t texture = renderer.createTexture(picture(400, 300, codedTexel));
  window.fill(leftovers);
  renderer.beginFrame();
  renderer.drawFrame({texture, 400, 300, 0, 0, 1}, 0, 0, 0, false);
  renderer.presentFrame(screen.width, screen.height);
  const std::vector<std::uint8_t> shown = window.read();

  int wrong = 0;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const int column = x - screen.left;
      const int row = y - screen.bottom;
      const bool inView =
          column >= 0 && row >= 0 && column < 400 * screen.scale && row < 300 * screen.scale;
      Colour expected =
          inView ? codedTexel(column / screen.scale, row / screen.scale) : Colour{0, 0, 0, 255};
      const std::size_t offset = (static_cast<std::size_t>(y) * screen.width + x) * 4;
      Colour actual{shown[offset], shown[offset + 1], shown[offset + 2], shown[offset + 3]};
      // Straight into the window the frame's clear leaves the border black at alpha 0.
      if (!inView && target == ViewTarget::Window) actual[3] = 255;
      if (alpha == ScreenAlpha::None) {
        expected = withoutAlpha(expected);
        actual = withoutAlpha(actual);
      }
      if (actual == expected) continue;
      if (++wrong <= 3)
        ADD_FAILURE() << describe(screen, target, alpha) << ": pixel " << x << ", " << y << " is "
                      << int{actual[0]} << "," << int{actual[1]} << "," << int{actual[2]} << ","
                      << int{actual[3]};
    }
  return wrong;
}

// With destination alpha the view is drawn straight into a window of scale 2, and into its own
// target otherwise; at every other scale into its own target.
TEST(Presentation, TheViewFillsTheLargestWholeScaleThatFitsCentredAndBlackAround) {
  for (const ScreenAlpha alpha : {ScreenAlpha::Kept, ScreenAlpha::None})
    for (const Screen& screen : screens)
      EXPECT_EQ(wrongPixels(screen, ViewTarget::Offscreen, alpha), 0)
          << describe(screen, ViewTarget::Offscreen, alpha);
}

TEST(Presentation, AViewDrawnStraightIntoTheWindowTakesTheSamePlace) {
  for (const Screen& screen : screens)
    EXPECT_EQ(wrongPixels(screen, ViewTarget::Window), 0)
        << describe(screen, ViewTarget::Window, ScreenAlpha::Kept);
}

// Without an alpha channel of its own the window gets the view only when it is shown.
TEST(Presentation, AWindowOfNoSizeShowsNothingAndTheNextFrameIsWhole) {
  OffscreenScreen window(800, 600, ScreenAlpha::None);
  ASSERT_TRUE(window.current());
  GlRenderer renderer;
  renderer.setFixedState();
  const std::uint32_t texture = renderer.createTexture(picture(400, 300, codedTexel));
  const auto corner = [&window] {
    const std::vector<std::uint8_t> shown = window.read();
    return Colour{shown[0], shown[1], shown[2], shown[3]};
  };
  for (const int size : {0, 800}) {
    window.fill(leftovers);
    const Colour before = corner();
    renderer.beginFrame();
    renderer.drawFrame({texture, 400, 300, 0, 0, 1}, 0, 0, 0, false);
    renderer.presentFrame(size, size * 3 / 4);
    EXPECT_EQ(corner(), size == 0 ? before : codedTexel(0, 0)) << size;
  }
}

}  // namespace
