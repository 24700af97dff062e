#include "assets.h"
#include "canvas.h"

void makeBackgrounds(const std::filesystem::path& folder) {
  Canvas(512, 512, {10, 10, 40, 255}).writeTga(folder / "sprites/space.tga");
  Canvas(800, 600, {}).writeTga(folder / "sprites/dunes1.tga");
  Canvas(400, 300, {}).writeTga(folder / "sprites/dunes2.tga");
  Canvas(200, 150, {}).writeTga(folder / "sprites/dunes3.tga");
}
