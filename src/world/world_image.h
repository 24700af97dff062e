#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/safe_file.h"

inline constexpr const char* worldImagePath = "data/world.tga";

// Reads "data/world.tga", or another file of its layout, into the image buffer and the tile map;
// missing bytes give empty cells.
void loadWorldImage(const std::string& path = worldImagePath);

// The 750,018 bytes of the world picture for the current tile map (fills the image buffer).
std::vector<std::uint8_t> worldImageBytes();

// Writes the tile map to "data/world.tga", whole or not at all.
SaveResult saveWorldImage();
