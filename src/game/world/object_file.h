#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/world/safe_file.h"

inline constexpr const char* objectFilePath = "data/objects";
inline constexpr std::size_t objectFileSize = 192;

// The file's 24 values in file order: the player's start x and y, the love bird's x and y, then
// each memory's x and y, memory 0 first.
using ObjectValues = std::array<double, objectFileSize / 8>;

// Reads the player's start, the love bird's and the memories' positions from "data/objects", or
// another file of its layout; every value the file does not wholly hold keeps what it had. A file
// that cannot be read or is cut short is named in one console line.
void loadObjects(double& startX, double& startY, const std::string& path = objectFilePath);

// Reads an object file's bytes, all of them, as loadObjects reads the file at path.
void readObjects(std::span<const std::uint8_t> file, double& startX, double& startY,
                 const std::string& path);

// The values of an object file of exactly 192 bytes; none for a file of any other size.
std::optional<ObjectValues> objectValues(std::span<const std::uint8_t> file);

// The 192 bytes of the object file for the current positions and the given player position.
std::vector<std::uint8_t> objectFileBytes(double playerX, double playerY);

// Writes "data/objects", whole or not at all.
SaveResult saveObjects(double playerX, double playerY);
