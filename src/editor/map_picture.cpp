#include "editor/map_picture.h"

#include <cstddef>
#include <cstdint>

#include "game/world/map_colours.h"

namespace {

// Which of two codes a shared texel shows: solid before background before empty, and of two of
// a kind the higher code.
int rank(std::int32_t code) {
  if (code == Block || code == BlockBig || code == Rock) return 10 + code;
  if (code == BlockB || code == BlockBigB || code == RockB) return code;
  return 0;
}

}  // namespace

Image mapPicture(const TileMap& map, int cellsPerTexel) {
  const int side = worldSize / cellsPerTexel;
  Image picture{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  const bool whole = map.size() == static_cast<std::size_t>(worldSize) * worldSize;
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      std::int32_t shown = Empty;
      for (int r = 0; whole && r < cellsPerTexel; ++r)
        for (int c = 0; c < cellsPerTexel; ++c) {
          const std::int32_t code =
              map[static_cast<std::size_t>(row * cellsPerTexel + r) * worldSize +
                  static_cast<std::size_t>(column * cellsPerTexel + c)];
          if (rank(code) > rank(shown)) shown = code;
        }
      const MapColour colour = mapColour(shown);
      const std::size_t texel = 4 * (static_cast<std::size_t>(row) * side + column);
      picture.rgba[texel] = colour[0];
      picture.rgba[texel + 1] = colour[1];
      picture.rgba[texel + 2] = colour[2];
      picture.rgba[texel + 3] = 255;
    }
  return picture;
}
