#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets.h"
#include "background_paint.h"
#include "canvas.h"
#include "sprites.h"

namespace {

// The wanderer on a moonlit dune beside a glowing memory, in a square of night sky with rounded
// corners. Drawn one picture pixel at a time, as the game shows its world.
Canvas iconScene(int size) {
  const double u = size / 32.0;
  Canvas art(size, size);
  fillVerticalRamp(art, 0, size - 1,
                   {pal::sky6, pal::sky5, pal::sky4, pal::sky3, pal::sky2, pal::sky1, pal::sky0});
  sprinkleStars(art, 5, 0, size / 3, size, size - size / 3, 40.0, 0.5);
  brightStar(art, static_cast<int>(5 * u), static_cast<int>(27 * u), pal::starWhite);
  glow(art, 25 * u, 25 * u, 4 * u, 6.5 * u, pal::sky4);
  drawMoon(art, static_cast<int>(25 * u), static_cast<int>(25 * u), static_cast<int>(3.6 * u));

  // A far ridge and the near dune the figure stands on, its crest under the figure's feet.
  const std::vector<Dune> far = {{24 * u, 13 * u, 18 * u, 9 * u, 5 * u}};
  DuneStyle farStyle;
  farStyle.lit = {pal::dusk4, pal::dusk3, pal::dusk2};
  farStyle.shadow = {pal::dusk2, pal::dusk1};
  farStyle.rim = pal::dusk5;
  farStyle.edge = pal::dusk0;
  farStyle.depthFade = 10 * u;
  paintDunes(art, far, farStyle, 0);
  const double figureX = 12 * u;
  const std::vector<Dune> near = {{figureX + 1, 8 * u, 22 * u, 16 * u, 7 * u}};
  DuneStyle nearStyle;
  nearStyle.lit = {pal::sand6, pal::sand5, pal::sand4, pal::sand3, pal::sand2};
  nearStyle.shadow = {pal::sand3, pal::sand2, pal::sand1};
  nearStyle.rim = pal::sand6;
  nearStyle.edge = pal::sand0;
  nearStyle.outlined = true;
  nearStyle.depthFade = 9 * u;
  paintDunes(art, near, nearStyle, 0);

  // The sprite's feet are on its bottom row and its body in its middle columns.
  const auto feetAt = [&](double x) {
    return static_cast<int>(std::floor(duneSurface(near, x, 0))) + 1;
  };
  // Turned towards the memory.
  const Canvas wanderer = standingWanderer();
  Canvas turned(wanderer.width(), wanderer.height());
  for (int y = 0; y < wanderer.height(); ++y)
    for (int x = 0; x < wanderer.width(); ++x)
      turned.set(wanderer.width() - 1 - x, y, wanderer.get(x, y));
  art.blit(turned, static_cast<int>(figureX) - 16, feetAt(figureX));
  const double memoryX = 24 * u;
  const int memoryY = feetAt(memoryX) + 1;
  glow(art, memoryX, memoryY + 4, 2, 5.5, pal::gold1);
  art.blit(brightMemory(), static_cast<int>(memoryX) - 4, memoryY);

  // Rounded corners, then a dark rim around what is left.
  const double radius = 4 * u;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double dx = std::max({radius - (x + 0.5), x + 0.5 - (size - radius), 0.0});
      const double dy = std::max({radius - (y + 0.5), y + 0.5 - (size - radius), 0.0});
      if (std::hypot(dx, dy) > radius) art.set(x, y, {});
    }
  Canvas rimmed = art;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (art.get(x, y).a != 0 && (art.get(x - 1, y).a == 0 || art.get(x + 1, y).a == 0 ||
                                   art.get(x, y - 1).a == 0 || art.get(x, y + 1).a == 0))
        rimmed.set(x, y, pal::ink);
  return rimmed;
}

// Writes the picture as a PNG, every pixel a scale x scale block, top row first.
void writePng(const Canvas& art, int scale, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  const int width = art.width() * scale;
  const int height = art.height() * scale;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgba p = art.get(x / scale, art.height() - 1 - y / scale);
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
      bytes[i] = p.r;
      bytes[i + 1] = p.g;
      bytes[i + 2] = p.b;
      bytes[i + 3] = p.a;
    }
  if (stbi_write_png(path.string().c_str(), width, height, 4, bytes.data(), width * 4) == 0)
    throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

void makeIcons(const std::filesystem::path& iconFolder) {
  // The large sizes show the small scene with bigger picture pixels, as the game does on screen;
  // 48 has room for a wider scene at one screen pixel per picture pixel.
  struct Size {
    int pixels;
    int scene;
  };
  for (const auto& [pixels, scene] :
       {Size{32, 32}, Size{48, 48}, Size{64, 32}, Size{128, 32}, Size{256, 32}}) {
    const std::string name = std::to_string(pixels) + "x" + std::to_string(pixels);
    writePng(iconScene(scene), pixels / scene, iconFolder / name / "apps/vornhale.png");
  }
}

void makeWebIcons(const std::filesystem::path& webIconFolder) {
  // The same small scene as the desktop's large sizes, in whole picture pixels: the page's own
  // icon, and the two sizes an installed web page is shown at.
  const Canvas scene = iconScene(32);
  for (const int pixels : {32, 192, 512})
    writePng(scene, pixels / scene.width(),
             webIconFolder / ("icon-" + std::to_string(pixels) + ".png"));
}
