/*
 * Rasterises shapes into a bit grid and turns them into shaded, outlined pixels. The shape methods
 * only switch pixels on, so several calls on one Mask build a union, which paintShaded then
 * colours by testing each pixel's neighbours. Row y + 1 counts as above row y. outline looks only
 * at the canvas's alpha, so it has to follow the painting it should surround.
 */
#include "sprite_paint.h"

#include <algorithm>
#include <cmath>

std::uint32_t pixelHash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return (h ^ (h >> 16)) & 0xFFu;
}

Mask::Mask(int width, int height)
    : width_(width), height_(height), bits_(static_cast<std::size_t>(width) * height, 0) {}

bool Mask::at(int x, int y) const {
  // Outside reads as uncovered, so a shape cut off by the grid's border still gets edge colours
  // there.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return bits_[static_cast<std::size_t>(y) * width_ + x] != 0;
}

void Mask::set(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  bits_[static_cast<std::size_t>(y) * width_ + x] = on ? 1 : 0;
}

void Mask::ellipse(double cx, double cy, double rx, double ry) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const double dx = (x + 0.5 - cx) / rx;
      const double dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) set(x, y);
    }
}

void Mask::polygon(const std::vector<std::array<double, 2>>& points) {
  const std::size_t n = points.size();
  for (int y = 0; y < height_; ++y) {
    const double py = y + 0.5;
    for (int x = 0; x < width_; ++x) {
      const double px = x + 0.5;
      bool inside = false;
      for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const auto& a = points[i];
        const auto& b = points[j];
        // Even-odd rule: each edge crossed to the right flips inside. The strict comparison on
        // both ends counts a shared vertex once and skips horizontal edges, which would divide by
        // zero.
        if ((a[1] > py) != (b[1] > py) && px < (b[0] - a[0]) * (py - a[1]) / (b[1] - a[1]) + a[0])
          inside = !inside;
      }
      if (inside) set(x, y);
    }
  }
}

void Mask::segment(double x0, double y0, double x1, double y1, double width) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double lengthSquared = dx * dx + dy * dy;
  const double radius = width / 2;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const double px = x + 0.5 - x0;
      const double py = y + 0.5 - y0;
      // Clamping to the nearest end gives round caps, and a zero-length segment becomes a disc.
      // From (0, 0) to (4, 0) with width 2, pixel (4, 0) gets t = 1 and is set; (5, 0) is 1.5 past
      // the end and is not.
      const double t =
          lengthSquared > 0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
      const double ex = px - t * dx;
      const double ey = py - t * dy;
      if (ex * ex + ey * ey <= radius * radius) set(x, y);
    }
}

void paintShaded(Canvas& canvas, const Mask& mask, Rgba shadow, Rgba base, Rgba light) {
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      if (!mask.at(x, y)) continue;
      Rgba colour = base;
      // Tested first, so a top corner is light, not shadow.
      if (!mask.at(x, y + 1))
        colour = light;
      else if (!mask.at(x + 1, y) || !mask.at(x, y - 1))
        colour = shadow;
      canvas.set(x, y, colour);
    }
}

void outline(Canvas& canvas, Rgba ink) {
  // Reading from a copy keeps fresh ink from being outlined in turn.
  const Canvas before = canvas;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x) {
      if (before.get(x, y).a != 0) continue;
      if (before.get(x - 1, y).a != 0 || before.get(x + 1, y).a != 0 ||
          before.get(x, y - 1).a != 0 || before.get(x, y + 1).a != 0)
        canvas.set(x, y, ink);
    }
}
