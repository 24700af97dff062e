// Any file as the world picture: every cell gets a known code, from its red byte unless the file
// is a 500 x 500 picture in a layout other than the game's own, which may be decoded instead; and
// the picture written back for that grid carries each cell's code in its red byte again.
#include <cstdlib>

#include "fuzz_support.h"
#include "game/game_state.h"
#include "game/world/world_image.h"

namespace {
int codeOfRed(int red) {
  switch (red) {
    case 46:
      return 1;
    case 56:
      return 2;
    case 37:
      return 3;
    case 86:
      return 4;
    case 95:
      return 5;
    case 43:
      return 6;
    default:
      return 0;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enterScratchFolder();
  writeBytes(worldImagePath, data, size);
  loadWorldImage();
  if (gameState.tileMap.size() != 250000) std::abort();
  const auto word = [data](std::size_t at) { return data[at] | data[at + 1] << 8; };
  const bool gamesLayout = size < 18 || (data[0] == 0 && data[1] == 0 && data[2] == 2 &&
                                         data[16] == 24 && (data[17] & 0x20) == 0);
  const bool mayBeDecoded = !gamesLayout && word(12) == 500 && word(14) == 500;
  for (std::size_t i = 0; i < gameState.tileMap.size(); ++i) {
    const std::size_t red = 18 + 3 * i + 2;
    const int expected = red < size ? codeOfRed(data[red]) : 0;
    if (mayBeDecoded ? gameState.tileMap[i] != codeOfRed(gameState.imageBuffer[3 * i])
                     : gameState.tileMap[i] != expected)
      std::abort();
  }
  const auto bytes = worldImageBytes();
  if (bytes.size() != 750018) std::abort();
  for (std::size_t i = 0; i < gameState.tileMap.size(); ++i)
    if (codeOfRed(bytes[18 + 3 * i + 2]) != gameState.tileMap[i]) std::abort();
  return 0;
}
