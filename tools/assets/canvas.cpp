#include "canvas.h"

#include <fstream>
#include <stdexcept>
#include <string>

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

// Outside the picture the result is Rgba{}, whose alpha is 0, so neighbours past an edge read as
// transparent.
Rgba Canvas::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::set(int x, int y, Rgba colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

void Canvas::fillRect(int x0, int y0, int width, int height, Rgba colour) {
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) set(x, y, colour);
}

void Canvas::blit(const Canvas& source, int x, int y) {
  for (int sy = 0; sy < source.height(); ++sy)
    for (int sx = 0; sx < source.width(); ++sx) {
      const Rgba colour = source.get(sx, sy);
      if (colour.a != 0) set(x + sx, y + sy, colour);
    }
}

void Canvas::writeTga(const std::filesystem::path& path) const {
  std::filesystem::create_directories(path.parent_path());
  std::vector<std::uint8_t> bytes(18, 0);
  bytes[2] = 2;
  // Each size is stored in 16 bits, low byte first, so it must stay below 65536: a width of 300
  // gives 44, then 1.
  bytes[12] = static_cast<std::uint8_t>(width_ & 0xFF);
  bytes[13] = static_cast<std::uint8_t>(width_ >> 8);
  bytes[14] = static_cast<std::uint8_t>(height_ & 0xFF);
  bytes[15] = static_cast<std::uint8_t>(height_ >> 8);
  bytes[16] = 32;
  bytes[17] = 8;
  bytes.reserve(bytes.size() + pixels_.size() * 4);
  for (const Rgba& p : pixels_) {
    bytes.push_back(p.b);
    bytes.push_back(p.g);
    bytes.push_back(p.r);
    bytes.push_back(p.a);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void writeGamePicture(const Canvas& picture, const PictureFile& entry,
                      const std::filesystem::path& gameFolder) {
  if (picture.width() != entry.frameWidth * entry.frameCount ||
      picture.height() != entry.frameHeight)
    throw std::runtime_error(
        std::string(entry.file) + " is drawn " + std::to_string(picture.width()) + " x " +
        std::to_string(picture.height()) + ", not the catalogue's " +
        std::to_string(entry.frameCount) + " frames of " + std::to_string(entry.frameWidth) +
        " x " + std::to_string(entry.frameHeight));
  picture.writeTga(gameFolder / entry.file);
}
