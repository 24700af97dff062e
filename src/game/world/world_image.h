#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/world/safe_file.h"

inline constexpr const char* worldImagePath = "data/world.tga";

// Reads "data/world.tga", or another world file, into the image buffer and the tile map. A file in
// the layout the game writes is read byte for byte from byte 18, missing bytes giving empty cells,
// and so is any file that is no 500 x 500 TGA picture. A 500 x 500 TGA picture in another layout
// (run-length data, the first row at the top, an alpha channel) is read by its pixels. A file that
// cannot be read, is cut short or is no 500 x 500 picture is named in one console line.
void loadWorldImage(const std::string& path = worldImagePath);

// The 750,018 bytes of the world picture for the current tile map (fills the image buffer).
std::vector<std::uint8_t> worldImageBytes();

// Writes the tile map to "data/world.tga", whole or not at all.
SaveResult saveWorldImage();
