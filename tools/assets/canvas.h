#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "game/picture_catalogue.h"

struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 0;
};

// A picture being drawn, y upward from the bottom row as the game shows it. Writes outside the
// picture are ignored.
class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  Rgba get(int x, int y) const;
  void set(int x, int y, Rgba colour);
  void fillRect(int x0, int y0, int width, int height, Rgba colour);
  // Copies another picture with its lower left corner at (x, y); transparent pixels are skipped.
  void blit(const Canvas& source, int x, int y);

  // An uncompressed 32-bit TGA, first row at the bottom, 8 alpha bits.
  void writeTga(const std::filesystem::path& path) const;

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

// Writes one of the game's pictures into the game folder, where the game loads it. Throws when the
// picture is not the size of the catalogue's frames side by side, which the game would cut wrongly.
void writeGamePicture(const Canvas& picture, const PictureFile& entry,
                      const std::filesystem::path& gameFolder);
