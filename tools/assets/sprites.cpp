#include "assets.h"
#include "canvas.h"

void makeCharacterSprites(const std::filesystem::path& folder) {
  const Rgba grey{200, 200, 200, 255};
  Canvas(32 * 32, 32, grey).writeTga(folder / "sprites/guy.tga");
  Canvas(16 * 8, 16, grey).writeTga(folder / "sprites/puff.tga");
  Canvas(8 * 8, 8, grey).writeTga(folder / "sprites/tapioca.tga");
  Canvas(2, 2, grey).writeTga(folder / "sprites/crumb.tga");
  Canvas(32 * 4, 32, grey).writeTga(folder / "sprites/lovebird.tga");
  Canvas(32, 32, grey).writeTga(folder / "sprites/editor.tga");
}
