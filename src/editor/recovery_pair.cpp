#include "editor/recovery_pair.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "game/world/data_file.h"
#include "game/world/world_image.h"

namespace {

constexpr std::string_view worldFileName = "world.tga.recovery";
constexpr std::string_view objectFileName = "objects.recovery";

std::string pairSuffix(int pair) {
  return pair == 1 ? "" : "-" + std::to_string(pair);
}

// The file's name without its folder, for the status line, which has room for few words.
std::string fileName(const std::string& path) {
  return path.substr(path.find_last_of('/') + 1);
}

RecoveryRead refusal(const std::string& path, const std::string& detail, const char* brief) {
  return {std::nullopt, path + detail, fileName(path) + brief};
}

// What is wrong with a file's size, or nothing.
std::optional<RecoveryRead> sizeProblem(const std::string& path, std::size_t size,
                                        std::size_t expected) {
  const std::string bytes = std::to_string(expected) + " bytes";
  if (size < expected)
    return refusal(path, " has " + std::to_string(size) + " of " + bytes, " is cut short");
  if (size > expected) return refusal(path, " has more than " + bytes, " is too long");
  return std::nullopt;
}

}  // namespace

RecoveryNames recoveryNames(int pair) {
  return {worldRecoveryPath + pairSuffix(pair), objectRecoveryPath + pairSuffix(pair)};
}

std::optional<int> recoveryPairOf(std::string_view fileName) {
  for (const std::string_view stem : {worldFileName, objectFileName}) {
    if (!fileName.starts_with(stem)) continue;
    const std::string_view rest = fileName.substr(stem.size());
    if (rest.empty()) return 1;
    // "-" and a number from 2 on, written as pairSuffix writes it.
    if (rest.size() < 2 || rest.front() != '-' || rest[1] == '0') return std::nullopt;
    int pair = 0;
    const auto [end, error] = std::from_chars(rest.data() + 1, rest.data() + rest.size(), pair);
    if (error != std::errc() || end != rest.data() + rest.size() || pair < 2) return std::nullopt;
    return pair;
  }
  return std::nullopt;
}

RecoveryRead readRecoveryPair(const RecoveryNames& names, std::span<const std::uint8_t> world,
                              std::span<const std::uint8_t> objects) {
  // Both sizes before the world's cells, which are the only dear part of the read.
  if (auto problem = sizeProblem(names.world, world.size(), worldFileSize)) return *problem;
  if (auto problem = sizeProblem(names.objects, objects.size(), objectFileSize)) return *problem;
  std::optional<TileMap> tiles = tilesInSavedLayout(world);
  if (!tiles)
    return refusal(names.world, " is not in the game's own layout", " is not the editor's");
  return {RecoveredEdits{std::move(*tiles), *objectValues(objects)}, {}, {}};
}

RecoveryRead readRecoveryFiles(const RecoveryNames& names) {
  const auto readProblem = [](const std::string& path, const FileStart& file) {
    return file.error == ENOENT
               ? refusal(path, " is missing", " is missing")
               : refusal(path, std::string(": ") + std::strerror(file.error), " cannot be read");
  };
  // One byte past the size, to tell a longer file from a whole one.
  const FileStart world = readFileStart(names.world, worldFileSize + 1);
  if (world.error != 0) return readProblem(names.world, world);
  const FileStart objects = readFileStart(names.objects, objectFileSize + 1);
  if (objects.error != 0) return readProblem(names.objects, objects);
  return readRecoveryPair(names, world.bytes, objects.bytes);
}
