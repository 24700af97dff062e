#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "canvas.h"

// The small palette shared by the figure, the effects and the terrain: a desert at night, warm
// sandstone, pale sand and teal ruins, all outlined in one dark ink.
namespace palette {
constexpr Rgba clear{0, 0, 0, 0};
constexpr Rgba ink{28, 20, 34, 255};
constexpr Rgba inkSoft{46, 34, 52, 255};

constexpr std::array<Rgba, 5> rock{{{72, 38, 46, 255},
                                    {108, 56, 52, 255},
                                    {142, 78, 60, 255},
                                    {176, 106, 70, 255},
                                    {208, 142, 88, 255}}};
constexpr std::array<Rgba, 4> sand{
    {{176, 126, 78, 255}, {208, 164, 102, 255}, {236, 200, 138, 255}, {252, 230, 176, 255}}};
constexpr std::array<Rgba, 5> teal{{{20, 46, 62, 255},
                                    {28, 76, 90, 255},
                                    {38, 110, 118, 255},
                                    {58, 148, 144, 255},
                                    {116, 196, 178, 255}}};
constexpr std::array<Rgba, 5> jade{{{22, 50, 54, 255},
                                    {32, 82, 76, 255},
                                    {46, 116, 98, 255},
                                    {74, 154, 122, 255},
                                    {138, 202, 158, 255}}};
// The figure: a pale hooded cloak, a red scarf, dark legs, a warm glint for the eye.
constexpr std::array<Rgba, 4> cloth{
    {{120, 104, 118, 255}, {170, 152, 150, 255}, {214, 200, 184, 255}, {240, 232, 214, 255}}};
constexpr std::array<Rgba, 3> scarf{{{110, 30, 50, 255}, {172, 44, 56, 255}, {226, 82, 70, 255}}};
constexpr std::array<Rgba, 3> leg{{{50, 44, 72, 255}, {78, 70, 106, 255}, {110, 102, 140, 255}}};
constexpr Rgba boot{58, 38, 40, 255};
constexpr Rgba face{36, 26, 44, 255};
constexpr Rgba eye{255, 226, 132, 255};
// The memories and their crumbs glow warm gold.
constexpr std::array<Rgba, 5> glow{{{150, 70, 60, 255},
                                    {220, 128, 64, 255},
                                    {250, 190, 90, 255},
                                    {255, 232, 150, 255},
                                    {255, 252, 228, 255}}};
// The love bird: green back, rose face.
constexpr std::array<Rgba, 3> feather{{{36, 84, 62, 255}, {70, 136, 76, 255}, {126, 186, 92, 255}}};
constexpr std::array<Rgba, 3> rose{{{176, 58, 76, 255}, {226, 98, 100, 255}, {250, 156, 132, 255}}};
constexpr Rgba beak{246, 186, 84, 255};
}  // namespace palette

// A repeatable pseudo-random value in 0..255 for a pixel, so textures are the same at every build.
std::uint32_t pixelHash(int x, int y, int seed);

// Which pixels a shape covers, for one frame being drawn.
class Mask {
 public:
  Mask(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  bool at(int x, int y) const;
  void set(int x, int y, bool on = true);

  // Pixel centres inside the ellipse / polygon / thick segment are set.
  void ellipse(double cx, double cy, double rx, double ry);
  void polygon(const std::vector<std::array<double, 2>>& points);
  void segment(double x0, double y0, double x1, double y1, double width);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> bits_;
};

// Paints the pixels of a mask onto the picture with light from above: the top edge of the shape
// gets the light colour, edges open to the right and below get the shadow, the rest the base.
void paintShaded(Canvas& canvas, const Mask& mask, Rgba shadow, Rgba base, Rgba light);

// Puts a one-pixel ink line around everything opaque in the picture.
void outline(Canvas& canvas, Rgba ink);
