// Any bytes as the world picture, read in memory: every cell gets a known code, from its red byte
// unless the file is a 500 x 500 picture in a layout other than the game's own, which may be
// decoded instead; and the picture written back for that grid carries each cell's code in its red
// byte again. Writing a whole picture takes many times longer than reading most inputs, so it is
// checked for one input in 64, chosen by the input's bytes so that an input that breaks it does
// so again when run alone. Inputs go up to 64 KB: room for the header's every field, the pixels of
// the first rows and whole run-length pictures of 500 x 500.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "game/game_state.h"
#include "game/world/world_image.h"

namespace {

constexpr std::size_t cellCount = 250000;
constexpr std::size_t headerSize = 18;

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

// The cells a raw read takes from the file: those whose red byte it holds. The rest are empty.
std::size_t cellsWithRed(std::size_t size) {
  return size < headerSize + 3 ? 0 : std::min(cellCount, (size - headerSize) / 3);
}

void checkRawCells(const std::uint8_t* data, std::size_t size) {
  const std::size_t covered = cellsWithRed(size);
  for (std::size_t i = 0; i < covered; ++i)
    require(gameState.tileMap[i] == codeOfRed(data[headerSize + 3 * i + 2]),
            "a cell has the code of its red byte");
  static const TileMap empty(cellCount, 0);
  require(std::memcmp(gameState.tileMap.data() + covered, empty.data(),
                      (cellCount - covered) * sizeof(std::int32_t)) == 0,
          "the cells past the file are empty");
}

void checkDecodedCells() {
  for (std::size_t i = 0; i < cellCount; ++i)
    require(gameState.tileMap[i] == codeOfRed(gameState.imageBuffer[3 * i]),
            "a cell has the code of its picture's red");
}

// The picture the game writes for a world of empty cells.
std::vector<std::uint8_t> emptyWorld;

// The picture written back: each cell's code in its red byte. Past the given cells, which are
// all empty, it is the picture of an empty world.
void checkWrittenBack(std::size_t cells) {
  const auto bytes = worldImageBytes();
  require(bytes.size() == 750018, "the written picture is whole");
  for (std::size_t i = 0; i < cells; ++i)
    require(codeOfRed(bytes[headerSize + 3 * i + 2]) == gameState.tileMap[i],
            "the written picture keeps each code");
  const std::size_t from = headerSize + 3 * cells;
  require(std::memcmp(bytes.data() + from, emptyWorld.data() + from, bytes.size() - from) == 0,
          "the written picture of empty cells is that of an empty world");
}

// One input in 64, by a hash of its bytes.
bool writtenBackFor(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261U;
  for (std::size_t k = 0; k < size; ++k) hash = (hash ^ data[k]) * 16777619U;
  return hash % 64 == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 65536);
  quietConsole();
  gameState.tileMap.assign(cellCount, 0);
  emptyWorld = worldImageBytes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  readWorldImage(std::span(data, size), worldImagePath);
  require(gameState.tileMap.size() == cellCount, "the world has every cell");
  const auto word = [data](std::size_t at) { return data[at] | data[at + 1] << 8; };
  const bool gamesLayout = size < headerSize || (data[0] == 0 && data[1] == 0 && data[2] == 2 &&
                                                 data[16] == 24 && (data[17] & 0x20) == 0);
  const bool mayBeDecoded = !gamesLayout && word(12) == 500 && word(14) == 500;
  if (mayBeDecoded) {
    checkDecodedCells();
  } else {
    checkRawCells(data, size);
  }
  if (writtenBackFor(data, size)) checkWrittenBack(mayBeDecoded ? cellCount : cellsWithRed(size));
  return 0;
}
