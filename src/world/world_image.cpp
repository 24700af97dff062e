#include "world/world_image.h"

#include <array>
#include <cstdio>
#include <memory>

#include "app/game_state.h"

namespace {

constexpr std::size_t cellCount = static_cast<std::size_t>(worldSize) * worldSize;
constexpr std::size_t headerSize = 18;
constexpr std::size_t pixelBytes = 3 * cellCount;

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

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's pixel bytes, as many as it has, after the header that is never looked at.
std::vector<std::uint8_t> readPixelBytes(const std::string& path) {
  const std::unique_ptr<std::FILE, FileCloser> file{std::fopen(path.c_str(), "rb")};
  if (!file) return {};
  std::vector<std::uint8_t> bytes(headerSize + pixelBytes);
  const std::size_t count = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (count <= headerSize) return {};
  bytes.resize(count);
  bytes.erase(bytes.begin(), bytes.begin() + headerSize);
  return bytes;
}

}  // namespace

void loadWorldImage(const std::string& path) {
  sizeWorldBuffers();
  const std::vector<std::uint8_t> bytes = readPixelBytes(path);
  // A byte the file does not have reads as -1, which no tile code stands for.
  const auto byteAt = [&bytes](std::size_t index) {
    return index < bytes.size() ? std::int32_t{bytes[index]} : std::int32_t{-1};
  };
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  for (std::size_t cell = 0; cell < cellCount; ++cell) {
    image[3 * cell + 2] = byteAt(3 * cell);
    image[3 * cell + 1] = byteAt(3 * cell + 1);
    image[3 * cell] = byteAt(3 * cell + 2);
    gameState.tileMap[cell] = codeOfRed(image[3 * cell]);
  }
}

std::vector<std::uint8_t> worldImageBytes() {
  sizeWorldBuffers();
  std::vector<std::int32_t>& image = gameState.imageBuffer;
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(headerSize + pixelBytes);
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
