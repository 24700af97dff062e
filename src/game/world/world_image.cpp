#include "game/world/world_image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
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

std::int32_t codeOfRed(std::int32_t red) {
  for (std::size_t code = 1; code < tileColours.size(); ++code)
    if (tileColours[code].red == red) return static_cast<std::int32_t>(code);
  return Empty;
}

void sizeWorldBuffers() {
  gameState.tileMap.resize(cellCount, Empty);
  gameState.imageBuffer.resize(3 * cellCount, 0);
}

std::size_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return std::size_t{bytes[at]} | std::size_t{bytes[at + 1]} << 8U;
}

// Whether a header of 18 bytes or more is the layout the game writes, whose pixel bytes are read
// as they lie. Image editors save the same world in other layouts, which are decoded instead.
bool inWorldLayout(const std::vector<std::uint8_t>& file) {
  constexpr std::uint8_t topLeftOrigin = 0x20;
  constexpr auto side = static_cast<std::size_t>(worldSize);
  return file[0] == 0 && file[1] == 0 && file[2] == 2 && wordAt(file, 12) == side &&
         wordAt(file, 14) == side && file[16] == 24 && (file[17] & topLeftOrigin) == 0;
}

// Pixel i of the file, from byte 18 on, is cell i; a byte the file does not have reads as -1,
// which no tile code stands for.
void readStoredPixels(const std::vector<std::uint8_t>& file) {
  const auto byteAt = [&file](std::size_t index) {
    return headerSize + index < file.size() ? std::int32_t{file[headerSize + index]}
                                            : std::int32_t{-1};
  };
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    image[3 * cell + 2] = byteAt(3 * cell);
    image[3 * cell + 1] = byteAt(3 * cell + 1);
    image[3 * cell] = byteAt(3 * cell + 2);
    gameState.tileMap[cell] = codeOfRed(image[3 * cell]);
  }
}

// A decoded world picture: its first row is the bottom one, like the grid's.
void readPicture(const Image& picture) {
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    for (std::size_t channel = 0; channel < 3; ++channel)
      image[3 * cell + channel] = picture.rgba[4 * cell + channel];
    gameState.tileMap[cell] = codeOfRed(image[3 * cell]);
  }
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

void loadWorldImage(const std::string& path) {
  sizeWorldBuffers();
  const FileStart file = readFileStart(path, fileSize);
  if (file.error != 0) {
    reportDataFile(path, std::string(std::strerror(file.error)) + "; the world is empty");
  } else if (file.bytes.size() >= headerSize && !inWorldLayout(file.bytes)) {
    const std::optional<Image> picture = decodePicture(path);
    if (picture && picture->width == worldSize && picture->height == worldSize) {
      readPicture(*picture);
      return;
    }
    const std::string what = picture ? "a " + sizeText(picture->width, picture->height) +
                                           " picture, not " + sizeText(worldSize, worldSize)
                                     : "not a TGA picture the game can read";
    reportDataFile(path, what + "; read as raw pixels from byte 18");
  } else if (file.bytes.size() < fileSize) {
    reportDataFile(path, "only " + std::to_string(file.bytes.size()) + " of " +
                             std::to_string(fileSize) + " bytes; the cells past them are empty");
  }
  readStoredPixels(file.bytes);
}

std::optional<TileMap> tilesInSavedLayout(std::span<const std::uint8_t> file) {
  if (file.size() != fileSize || !std::equal(header.begin(), header.end(), file.begin()))
    return std::nullopt;
  TileMap tiles(cellCount, Empty);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const std::uint8_t* pixel = &file[headerSize + 3 * cell];
    const auto* const code =
        std::find_if(tileColours.begin(), tileColours.end(), [pixel](Colour colour) {
          return colour.blue == pixel[0] && colour.green == pixel[1] && colour.red == pixel[2];
        });
    if (code == tileColours.end()) return std::nullopt;
    tiles[cell] = static_cast<std::int32_t>(code - tileColours.begin());
  }
  return tiles;
}

std::vector<std::uint8_t> worldImageBytes() {
  sizeWorldBuffers();
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(fileSize);
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    const std::int32_t code = gameState.tileMap[cell];
    const bool known = code >= 0 && code < static_cast<std::int32_t>(tileColours.size());
    const Colour colour = tileColours[known ? static_cast<std::size_t>(code) : 0];
    image[3 * cell] = colour.red;
    image[3 * cell + 1] = colour.green;
    image[3 * cell + 2] = colour.blue;
    bytes.push_back(static_cast<std::uint8_t>(image[3 * cell + 2] & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(image[3 * cell + 1] & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(image[3 * cell] & 0xFF));
  }
  return bytes;
}

SaveResult saveWorldImage() {
  return replaceFiles({{worldImagePath, worldImageBytes()}});
}
