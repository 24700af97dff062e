// A recovery pair made from the input, read in memory: only a whole pair in the game's own layout
// is read, with every cell and value as the files hold them; anything else is refused with a
// problem that names the file. The world file is a whole picture of the editor's with the input's
// bytes laid over it where the input says, cut short or made longer by as much as the input says,
// so that small inputs reach every part of a file of 750,018 bytes.
//
// The input: a byte of how the world's length is chosen (0 exact, 1 shorter, 2 longer, 3 only the
// laid bytes), two bytes of by how much, three of where the laid bytes begin, one of the object
// file's length, then the object file and the bytes to lay. Inputs go up to 1,024 bytes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "editor/recovery_pair.h"
#include "fuzz_support.h"
#include "game/game_state.h"
#include "game/world/world_image.h"

namespace {

constexpr std::size_t worldBytes = 750018;
constexpr std::size_t headerSize = 18;
constexpr std::size_t cellCount = 250000;
constexpr std::size_t frontSize = 7;

// The colours of the seven tile codes, blue, green and red as a file stores them.
constexpr std::array<std::array<std::uint8_t, 3>, 7> colours{{
    {0, 0, 0},
    {31, 59, 46},
    {41, 69, 56},
    {65, 30, 37},
    {26, 122, 86},
    {36, 132, 95},
    {100, 30, 43},
}};

// The code a pixel's three bytes stand for, or none.
std::optional<std::int32_t> codeOf(const std::uint8_t* pixel) {
  for (std::size_t code = 0; code < colours.size(); ++code)
    if (std::equal(colours[code].begin(), colours[code].end(), pixel))
      return static_cast<std::int32_t>(code);
  return std::nullopt;
}

// A world of every code, in stripes, and its picture as the editor writes it.
TileMap baseTiles;
std::vector<std::uint8_t> baseWorld;

// The world file of every input is made in one buffer, with room after the base picture for the
// longest file an input asks for.
std::vector<std::uint8_t> worldRoom;

// The pair of the input being read.
struct Pair {
  std::span<const std::uint8_t> world;
  std::span<const std::uint8_t> objects;
  std::size_t laidFrom = 0;  // where the laid bytes begin in the world file
  std::size_t laidTo = 0;    // and end
};

std::size_t number(const std::uint8_t* bytes, std::size_t count) {
  std::size_t value = 0;
  for (std::size_t k = 0; k < count; ++k) value |= std::size_t{bytes[k]} << (8 * k);
  return value;
}

Pair makePair(const std::uint8_t* data, std::size_t size) {
  Pair pair;
  const std::size_t objectsLength = std::min<std::size_t>(data[6], size - frontSize);
  pair.objects = std::span(data + frontSize, objectsLength);
  const std::span<const std::uint8_t> laid(data + frontSize + objectsLength,
                                           size - frontSize - objectsLength);
  const std::size_t by = number(data + 1, 2);
  std::size_t length = worldBytes;
  switch (data[0] % 4) {
    case 0:
      break;
    case 1:
      length = worldBytes - by;
      break;
    case 2:
      length = worldBytes + by + 1;
      std::fill(worldRoom.begin() + worldBytes,
                worldRoom.begin() + static_cast<std::ptrdiff_t>(length), data[1]);
      break;
    default:
      pair.world = laid;
      pair.laidTo = laid.size();
      return pair;
  }
  std::copy(baseWorld.begin(), baseWorld.end(), worldRoom.begin());
  pair.laidFrom = std::min(number(data + 3, 3) % worldBytes, length);
  pair.laidTo = std::min(pair.laidFrom + laid.size(), length);
  std::copy_n(laid.begin(), pair.laidTo - pair.laidFrom,
              worldRoom.begin() + static_cast<std::ptrdiff_t>(pair.laidFrom));
  pair.world = std::span(worldRoom.data(), length);
  return pair;
}

// The cells that the laid bytes touch, from the first to one past the last.
std::pair<std::size_t, std::size_t> laidCells(const Pair& pair) {
  const std::size_t first = pair.laidFrom < headerSize ? 0 : (pair.laidFrom - headerSize) / 3;
  const std::size_t end =
      pair.laidTo <= headerSize ? 0 : std::min(cellCount, (pair.laidTo - headerSize + 2) / 3);
  return {first, std::max(first, end)};
}

// Whether the world file is a whole one of the editor's layout, worked out from the base and the
// laid bytes alone: false when a laid byte spoils the header or a pixel.
bool worldWhole(const Pair& pair) {
  if (pair.world.size() != worldBytes) return false;
  if (!std::equal(baseWorld.begin(), baseWorld.begin() + headerSize, pair.world.begin()))
    return false;
  const auto [first, end] = laidCells(pair);
  for (std::size_t cell = first; cell < end; ++cell)
    if (!codeOf(&pair.world[headerSize + 3 * cell])) return false;
  return true;
}

// Whether tiles hold every cell as the whole world file of the pair does: the base's tiles but
// where the laid bytes gave a cell another colour.
bool tilesAsFiled(const Pair& pair, const TileMap& tiles) {
  const auto [first, end] = laidCells(pair);
  const auto at = [](std::size_t cell) { return static_cast<std::ptrdiff_t>(cell); };
  for (std::size_t cell = first; cell < end; ++cell)
    if (tiles[cell] != codeOf(&pair.world[headerSize + 3 * cell])) return false;
  return std::equal(tiles.begin(), tiles.begin() + at(first), baseTiles.begin()) &&
         std::equal(tiles.begin() + at(end), tiles.end(), baseTiles.begin() + at(end));
}

bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The checks of one pair.
void checkPair(const Pair& pair, const RecoveryNames& names) {
  const RecoveryRead read = readRecoveryPair(names, pair.world, pair.objects);
  const bool whole = worldWhole(pair);
  require(read.edits.has_value() == (whole && pair.objects.size() == 192),
          "only a whole pair in the game's layout is read");
  if (!read.edits) {
    const bool objectsAtFault = pair.world.size() == worldBytes && pair.objects.size() != 192;
    const std::string& path = objectsAtFault ? names.objects : names.world;
    require(startsWith(read.problem, path), "the problem names the file");
    require(startsWith(read.brief, path.substr(path.find_last_of('/') + 1)),
            "the status line names the file");
    return;
  }
  require(tilesAsFiled(pair, read.edits->tiles), "every cell as the world file holds it");
  for (std::size_t k = 0; k < read.edits->values.size(); ++k) {
    std::uint64_t stored = 0;
    std::memcpy(&stored, pair.objects.data() + 8 * k, sizeof stored);
    require(std::bit_cast<std::uint64_t>(read.edits->values[k]) == stored,
            "every value as the object file holds it, bit for bit");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 1024);
  quietConsole();
  baseTiles.resize(cellCount);
  for (std::size_t cell = 0; cell < cellCount; ++cell)
    baseTiles[cell] = static_cast<std::int32_t>(cell / 7 % 7);
  gameState.tileMap = baseTiles;
  baseWorld = worldImageBytes();
  worldRoom = baseWorld;
  worldRoom.resize(worldBytes + 0x10000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < frontSize) return 0;
  const Pair pair = makePair(data, size);
  checkPair(pair, recoveryNames(static_cast<int>(data[0] / 4 % 8) + 1));
  return 0;
}
