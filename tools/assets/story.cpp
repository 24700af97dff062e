#include <string>

#include "assets.h"
#include "canvas.h"

void makeStory(const std::filesystem::path& folder) {
  Canvas(128, 30, {240, 240, 240, 255}).writeTga(folder / "sprites/pressz.tga");
  for (int k = 0; k < 9; ++k) {
    const auto shade = static_cast<std::uint8_t>(20 + 25 * k);
    Canvas(512, 512, {shade, 40, 90, 255})
        .writeTga(folder / "sprites/spoilers" / ("spoilers" + std::to_string(k) + ".tga"));
  }
}
