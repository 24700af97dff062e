#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/safe_file.h"

inline constexpr const char* objectFilePath = "data/objects";

// Reads the player's start, the love bird's and the memories' positions from "data/objects", or
// another file of its layout; every value the file does not wholly hold keeps what it had. A file
// that cannot be read or is cut short is named in one console line.
void loadObjects(double& startX, double& startY, const std::string& path = objectFilePath);

// The 192 bytes of the object file for the current positions and the given player position.
std::vector<std::uint8_t> objectFileBytes(double playerX, double playerY);

// Writes "data/objects", whole or not at all.
SaveResult saveObjects(double playerX, double playerY);
