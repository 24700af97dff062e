#include "game/world/world_image.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "game/game_state.h"
#include "game/world/data_file.h"
#include "platform/picture_file.h"

namespace {

constexpr std::size_t cellCount = static_cast<std::size_t>(worldSize) * worldSize;
constexpr std::size_t headerSize = 18;
constexpr std::size_t pixelBytes = 3 * cellCount;
constexpr std::size_t fileSize = headerSize + pixelBytes;
static_assert(fileSize == worldFileSize);

// Uncompressed true colour, 500 x 500, 24 bits, first row at the bottom.
constexpr std::array<std::uint8_t, headerSize> header{0, 0, 2, 0,    0, 0,    0, 0,  0,
                                                      0, 0, 0, 0xF4, 1, 0xF4, 1, 24, 0};

struct Colour {
  std::int32_t red;
  std::int32_t green;
  std::int32_t blue;
};

// The colour that stands for each tile code; red alone tells them apart.
constexpr std::array<Colour, 7> tileColours{{
    {0, 0, 0},
    {46, 59, 31},
    {56, 69, 41},
    {37, 30, 65},
    {86, 122, 26},
    {95, 132, 36},
    {43, 30, 100},
}};

// The tile code for each red byte, and -1 for a red that stands for none; an empty cell's colour
// is black, but a cell of any other red reads as empty too (codeOfRed).
constexpr std::array<std::int32_t, 256> codesOfRed = [] {
  std::array<std::int32_t, 256> codes{};
  codes.fill(-1);
  for (std::size_t code = 0; code < tileColours.size(); ++code)
    codes.at(static_cast<std::size_t>(tileColours.at(code).red)) = static_cast<std::int32_t>(code);
  return codes;
}();

std::int32_t codeOfRed(std::uint8_t red) {
  return std::max<std::int32_t>(Empty, codesOfRed[red]);
}

void sizeWorldBuffers() {
  gameState.tileMap.resize(cellCount, Empty);
  gameState.imageBuffer.resize(3 * cellCount, 0);
}

std::size_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8U;
}

// Whether a header of 18 bytes or more is the layout the game writes, whose pixel bytes are read
// as they lie. Image editors save the same world in other layouts, which are decoded instead.
bool inWorldLayout(std::span<const std::uint8_t> file) {
  constexpr std::uint8_t topLeftOrigin = 0x20;
  constexpr auto side = static_cast<std::size_t>(worldSize);
  return file[0] == 0 && file[1] == 0 && file[2] == 2 && wordAt(file, 12) == side &&
         wordAt(file, 14) == side && file[16] == 24 && (file[17] & topLeftOrigin) == 0;
}

// Pixel i of the file, from byte 18 on, is cell i; a byte the file does not have reads as -1,
// which no tile code stands for. The cells past the file are filled at once, so that reading a
// short file takes time for its bytes only.
void readStoredPixels(std::span<const std::uint8_t> file) {
  const std::size_t stored = file.size() > headerSize ? file.size() - headerSize : 0;
  const std::size_t whole = std::min(cellCount, stored / 3);
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  for (std::size_t cell = 0; cell < whole; ++cell) {
    const std::uint8_t* const pixel = &file[headerSize + 3 * cell];
    image[3 * cell + 2] = pixel[0];
    image[3 * cell + 1] = pixel[1];
    image[3 * cell] = pixel[2];
    gameState.tileMap[cell] = codeOfRed(pixel[2]);
  }
  // Byte by byte: every byte 0xFF is a -1, every byte 0 an empty cell. (An element loop would
  // cost a fuzzer's instrumentation a check for each of the 750,000 values.)
  static_assert(Empty == 0);
  std::memset(image.data() + 3 * whole, 0xFF, (image.size() - 3 * whole) * sizeof image[0]);
  std::memset(gameState.tileMap.data() + whole, 0,
              (gameState.tileMap.size() - whole) * sizeof gameState.tileMap[0]);
  // A cell cut part-way keeps the bytes it has; its red, the last of the three, is missing.
  if (whole < cellCount)
    for (std::size_t k = 0; k < 2 && 3 * whole + k < stored; ++k)
      image[3 * whole + 2 - k] = file[headerSize + 3 * whole + k];
}

// A decoded world picture: its first row is the bottom one, like the grid's.
void readPicture(const Image& picture) {
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (std::size_t channel = 0; channel < 3; ++channel)
      image[3 * cell + channel] = picture.rgba[4 * cell + channel];
    gameState.tileMap[cell] = codeOfRed(picture.rgba[4 * cell]);
  }
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

namespace {

// Reads a world from its file's first bytes, as many as the game's own layout has or more; decode
// gives the whole file's picture, for a file in another layout.
template <typename Decode>
void readWorld(std::span<const std::uint8_t> start, const std::string& path, Decode decode) {
  if (start.size() >= headerSize && !inWorldLayout(start)) {
    const std::optional<Image> picture = decode();
    if (picture && picture->width == worldSize && picture->height == worldSize) {
      readPicture(*picture);
      return;
    }
    const std::string what = picture ? "a " + sizeText(picture->width, picture->height) +
                                           " picture, not " + sizeText(worldSize, worldSize)
                                     : "not a TGA picture the game can read";
    reportDataFile(path, what + "; read as raw pixels from byte 18");
  } else if (start.size() < fileSize) {
    reportDataFile(path, "only " + std::to_string(start.size()) + " of " +
                             std::to_string(fileSize) + " bytes; the cells past them are empty");
  }
  readStoredPixels(start);
}

}  // namespace

void loadWorldImage(const std::string& path) {
  sizeWorldBuffers();
  const FileStart file = readFileStart(path, fileSize);
  if (file.error != 0) {
    reportDataFile(path, std::string(std::strerror(file.error)) + "; the world is empty");
    readStoredPixels({});
    return;
  }
  readWorld(file.bytes, path, [&path] { return decodePicture(path); });
}

void readWorldImage(std::span<const std::uint8_t> file, const std::string& path) {
  sizeWorldBuffers();
  readWorld(file, path, [file, &path] { return decodePictureBytes(file, path); });
}

std::optional<TileMap> tilesInSavedLayout(std::span<const std::uint8_t> file) {
  if (file.size() != fileSize || !std::equal(header.begin(), header.end(), file.begin()))
    return std::nullopt;
  TileMap tiles(cellCount);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const std::uint8_t* pixel = &file[headerSize + 3 * cell];
    const std::int32_t code = codesOfRed[pixel[2]];
    if (code < 0) return std::nullopt;
    const Colour& colour = tileColours[static_cast<std::size_t>(code)];
    if (colour.green != pixel[1] || colour.blue != pixel[0]) return std::nullopt;
    tiles[cell] = code;
  }
  return tiles;
}

std::vector<std::uint8_t> worldImageBytes() {
  sizeWorldBuffers();
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  std::vector<std::uint8_t> bytes(fileSize);
  std::copy(header.begin(), header.end(), bytes.begin());
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const std::int32_t code = gameState.tileMap[cell];
    const bool known = code >= 0 && code < static_cast<std::int32_t>(tileColours.size());
    const Colour colour = tileColours[known ? static_cast<std::size_t>(code) : 0];
    image[3 * cell] = colour.red;
    image[3 * cell + 1] = colour.green;
    image[3 * cell + 2] = colour.blue;
    std::uint8_t* const pixel = &bytes[headerSize + 3 * cell];
    pixel[0] = static_cast<std::uint8_t>(colour.blue);
    pixel[1] = static_cast<std::uint8_t>(colour.green);
    pixel[2] = static_cast<std::uint8_t>(colour.red);
  }
  return bytes;
}

SaveResult saveWorldImage() {
  return replaceFiles({{worldImagePath, worldImageBytes()}});
}
