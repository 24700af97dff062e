#include "game/world/object_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "game/game_state.h"
#include "game/world/data_file.h"

namespace {
constexpr std::size_t valueCount = 24;
constexpr std::size_t valueSize = 8;
constexpr std::size_t fileSize = valueCount * valueSize;
static_assert(fileSize == objectFileSize && std::tuple_size_v<ObjectValues> == valueCount);

static_assert(sizeof(double) == valueSize && std::numeric_limits<double>::is_iec559);

// The file stores each double as its raw bytes, least significant first, so any value, NaN
// payloads included, goes through unchanged.
double decodeValue(const std::uint8_t* bytes) {
  std::array<char, valueSize> raw{};
  std::memcpy(raw.data(), bytes, valueSize);
  if constexpr (std::endian::native == std::endian::big) std::reverse(raw.begin(), raw.end());
  double value = 0.0;
  std::memcpy(&value, raw.data(), valueSize);
  return value;
}

void encodeValue(double value, std::uint8_t* bytes) {
  std::memcpy(bytes, &value, valueSize);
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + valueSize);
}

// Where each value of the file belongs, in file order.
std::array<double*, valueCount> fileTargets(double& startX, double& startY) {
  std::array<double*, valueCount> targets{&startX, &startY, &gameState.loveBird.x,
                                          &gameState.loveBird.y};
  for (std::size_t k = 0; k < gameState.memories.size(); ++k) {
    targets[4 + 2 * k] = &gameState.memories[k].x;
    targets[5 + 2 * k] = &gameState.memories[k].y;
  }
  return targets;
}
}  // namespace

void loadObjects(double& startX, double& startY, const std::string& path) {
  const FileStart file = readFileStart(path, fileSize);
  if (file.error != 0) {
    reportDataFile(path, std::string(std::strerror(file.error)) + "; the default places are kept");
    return;
  }
  readObjects(file.bytes, startX, startY, path);
}

void readObjects(std::span<const std::uint8_t> file, double& startX, double& startY,
                 const std::string& path) {
  // A value cut off part-way counts as missing: its target keeps what it held. Bytes past the
  // last value are not read.
  const std::size_t present = std::min(file.size(), fileSize) / valueSize;
  if (file.size() < fileSize)
    reportDataFile(path, "only " + std::to_string(file.size()) + " of " + std::to_string(fileSize) +
                             " bytes; " + std::to_string(present) + " of the " +
                             std::to_string(valueCount) + " values are read");
  const auto targets = fileTargets(startX, startY);
  for (std::size_t k = 0; k < present; ++k) *targets[k] = decodeValue(file.data() + k * valueSize);
}

std::optional<ObjectValues> objectValues(std::span<const std::uint8_t> file) {
  if (file.size() != fileSize) return std::nullopt;
  ObjectValues values{};
  for (std::size_t k = 0; k < valueCount; ++k) values[k] = decodeValue(&file[k * valueSize]);
  return values;
}

std::vector<std::uint8_t> objectFileBytes(double playerX, double playerY) {
  std::vector<std::uint8_t> bytes(fileSize);
  const auto targets = fileTargets(playerX, playerY);
  for (std::size_t k = 0; k < valueCount; ++k) encodeValue(*targets[k], &bytes[k * valueSize]);
  return bytes;
}

SaveResult saveObjects(double playerX, double playerY) {
  return replaceFiles({{objectFilePath, objectFileBytes(playerX, playerY)}});
}
