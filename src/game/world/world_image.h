#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/world/safe_file.h"
#include "game/world/tile_map.h"

inline constexpr const char* worldImagePath = "data/world.tga";
// The size of a world picture as the editor writes it.
inline constexpr std::size_t worldFileSize = 750'018;

// Reads "data/world.tga", or another world file, into the image buffer and the tile map. A file in
// the layout the game writes is read byte for byte from byte 18, missing bytes giving empty cells,
// and so is any file that is no 500 x 500 TGA picture. A 500 x 500 TGA picture in another layout
// (run-length data, the first row at the top, an alpha channel) is read by its pixels. A file that
// cannot be read, is cut short or is no 500 x 500 picture is named in one console line.
void loadWorldImage(const std::string& path = worldImagePath);

// Reads a world file's bytes, all of them, as loadWorldImage reads the file at path.
void readWorldImage(std::span<const std::uint8_t> file, const std::string& path);

// The tile map of a world picture in the layout the editor writes, byte for byte: exactly 750,018
// bytes, the editor's header, and every pixel one of the tile colours. None for any other file.
std::optional<TileMap> tilesInSavedLayout(std::span<const std::uint8_t> file);

// The 750,018 bytes of the world picture for the current tile map (fills the image buffer).
std::vector<std::uint8_t> worldImageBytes();

// Writes the tile map to "data/world.tga", whole or not at all.
SaveResult saveWorldImage();
