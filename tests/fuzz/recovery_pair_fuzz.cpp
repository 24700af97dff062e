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

// The pair of the input being read. Its world keeps its room from input to input: a fresh quarter
// of a megabyte each time would cost more than reading it.
struct Pair {
  std::vector<std::uint8_t> world;
  std::span<const std::uint8_t> objects;
  std::size_t laidFrom = 0;  // where the laid bytes begin in the world file
  std::size_t laidTo = 0;    // and end
};

std::size_t number(const std::uint8_t* bytes, std::size_t count) {
  std::size_t value = 0;
  for (std::size_t k = 0; k < count; ++k) value |= std::size_t{bytes[k]} << (8 * k);
  return value;
}

Pair pair;
TileMap expected;

void makePair(const std::uint8_t* data, std::size_t size) {
  pair.laidFrom = 0;
  const std::size_t objectsLength = std::min<std::size_t>(data[6], size - frontSize);
  pair.objects = std::span(data + frontSize, objectsLength);
  const std::span<const std::uint8_t> laid(data + frontSize + objectsLength,
                                           size - frontSize - objectsLength);
  const std::size_t by = number(data + 1, 2);
  switch (data[0] % 4) {
    case 0:
      pair.world.assign(baseWorld.begin(), baseWorld.end());
      break;
    case 1:
      pair.world.assign(baseWorld.begin(), baseWorld.end() - static_cast<std::ptrdiff_t>(by));
      break;
    case 2:
      pair.world.assign(baseWorld.begin(), baseWorld.end());
      pair.world.resize(worldBytes + by + 1, data[1]);
      break;
    default:
      pair.world.assign(laid.begin(), laid.end());
      pair.laidTo = laid.size();
      return;
  }
  pair.laidFrom = std::min(number(data + 3, 3) % worldBytes, pair.world.size());
  pair.laidTo = std::min(pair.laidFrom + laid.size(), pair.world.size());
  std::copy_n(laid.begin(), pair.laidTo - pair.laidFrom,
              pair.world.begin() + static_cast<std::ptrdiff_t>(pair.laidFrom));
}

// Works out into expected the tiles that a whole world file of the editor's layout holds, from the
// base and the laid bytes alone; false when a laid byte spoils the header or a pixel.
bool expectTiles() {
  if (pair.world.size() != worldBytes) return false;
  if (!std::equal(baseWorld.begin(), baseWorld.begin() + headerSize, pair.world.begin()))
    return false;
  expected.assign(baseTiles.begin(), baseTiles.end());
  const std::size_t firstCell = pair.laidFrom < headerSize ? 0 : (pair.laidFrom - headerSize) / 3;
  const std::size_t endCell =
      pair.laidTo <= headerSize ? 0 : std::min(cellCount, (pair.laidTo - headerSize + 2) / 3);
  for (std::size_t cell = firstCell; cell < endCell; ++cell) {
    const std::optional<std::int32_t> code = codeOf(&pair.world[headerSize + 3 * cell]);
    if (!code) return false;
    expected[cell] = *code;
  }
  return true;
}

bool startsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < frontSize) return 0;
  makePair(data, size);
  const RecoveryNames names = recoveryNames(static_cast<int>(data[0] / 4 % 8) + 1);
  const RecoveryRead read = readRecoveryPair(names, pair.world, pair.objects);
  const bool worldWhole = expectTiles();
  const bool whole = worldWhole && pair.objects.size() == 192;
  require(read.edits.has_value() == whole, "only a whole pair in the game's layout is read");
  if (!read.edits) {
    const bool worldAtFault = !worldWhole;
    const std::string& path = worldAtFault ? names.world : names.objects;
    require(startsWith(read.problem, path), "the problem names the file");
    require(startsWith(read.brief, path.substr(path.find_last_of('/') + 1)),
            "the status line names the file");
    return 0;
  }
  require(read.edits->tiles == expected, "every cell as the world file holds it");
  for (std::size_t k = 0; k < read.edits->values.size(); ++k) {
    std::uint64_t stored = 0;
    std::memcpy(&stored, pair.objects.data() + 8 * k, sizeof stored);
    require(std::bit_cast<std::uint64_t>(read.edits->values[k]) == stored,
            "every value as the object file holds it, bit for bit");
  }
  return 0;
}
