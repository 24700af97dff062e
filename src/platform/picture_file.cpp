#include "platform/picture_file.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Far beyond any picture of the game; a damaged or hostile header cannot make the decoder
// allocate gigabytes.
constexpr int largestSide = 8192;

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The whole file, or nothing when it is longer than limit bytes or cannot be read. Room for the
// expected size is made at once: growing the buffer step by step copied and page-faulted a
// large picture several times over, a good part of the game's start-up.
std::optional<std::vector<std::uint8_t>> readAll(std::FILE* file, std::size_t expected,
                                                 std::size_t limit) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(std::min(expected, limit) + 1);
  std::uint8_t buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > limit) return std::nullopt;
  }
  if (std::ferror(file) != 0) return std::nullopt;
  return bytes;
}

bool hasTgaName(const std::string& fileName) {
  const std::filesystem::path extension = std::filesystem::path(fileName).extension();
  std::string lower = extension.string();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == ".tga";
}

// The decoder reads past the end of a TGA file as zeros, and takes a colour index past the end of
// the colour map as its first entry, so a cut-off or damaged picture would come out with a black,
// transparent or wrong part instead of being refused. True when the file holds every pixel its
// header declares and every colour index lies inside the map.
bool tgaPixelsComplete(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t headerSize = 18;
  if (bytes.size() < headerSize) return false;
  const auto word = [&](std::size_t at) { return std::size_t{bytes[at]} | bytes[at + 1] << 8; };
  const std::size_t idLength = bytes[0];
  const bool hasColourMap = bytes[1] != 0;
  const int type = bytes[2];
  const std::size_t mapFirst = word(3);
  const std::size_t mapLength = word(5);
  const std::size_t mapEntryBytes = (std::size_t{bytes[7]} + 7) / 8;
  const std::size_t pixels = word(12) * word(14);
  const std::size_t pixelBytes = (std::size_t{bytes[16]} + 7) / 8;
  const bool indexed = type == 1 || type == 9;
  // The decoder knows no maps that start past entry 0 and no indices wider than two bytes.
  if (indexed && (!hasColourMap || mapFirst != 0 || pixelBytes > 2)) return false;
  std::size_t at = headerSize + idLength + (hasColourMap ? mapLength * mapEntryBytes : 0);
  if (pixelBytes == 0 || at > bytes.size()) return false;
  const auto indexAt = [&](std::size_t pixel) {
    return pixelBytes == 1 ? std::size_t{bytes[pixel]} : word(pixel);
  };
  const bool runLength = type == 9 || type == 10 || type == 11;
  if (!runLength && type != 1 && type != 2 && type != 3) return false;
  for (std::size_t done = 0; done < pixels;) {
    // Uncompressed data is one stretch of every pixel; run-length data comes in packets: a count
    // byte, then one pixel repeated or that many pixels.
    std::size_t count = pixels;
    bool repeated = false;
    if (runLength) {
      if (at >= bytes.size()) return false;
      const std::uint8_t packet = bytes[at++];
      count = (packet & 0x7Fu) + 1u;
      repeated = (packet & 0x80u) != 0;
    }
    const std::size_t stored = repeated ? 1 : count;
    if (bytes.size() - at < stored * pixelBytes) return false;
    if (indexed)
      for (std::size_t k = 0; k < stored; ++k)
        if (indexAt(at + k * pixelBytes) >= mapLength) return false;
    at += stored * pixelBytes;
    done += count;
  }
  return true;
}

bool reasonableSize(int width, int height) {
  return width > 0 && height > 0 && width <= largestSide && height <= largestSide;
}

// The longest file a picture of the given size may be: even run-length data of the worst kind
// takes no more than five bytes a pixel.
std::size_t largestFile(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 5 +
         (std::size_t{1} << 20);
}

struct FreePixels {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

std::optional<Image> decodePicture(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error)) return std::nullopt;
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(fileName.c_str(), "rb"));
  if (!file) return std::nullopt;
  // The header first, so that nothing is read or allocated for a picture that is too large.
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_file(file.get(), &width, &height, &channels) == 0) return std::nullopt;
  if (!reasonableSize(width, height)) return std::nullopt;
  const std::uintmax_t fileSize = std::filesystem::file_size(fileName, error);
  const std::optional<std::vector<std::uint8_t>> bytes = readAll(
      file.get(), error ? 0 : static_cast<std::size_t>(fileSize), largestFile(width, height));
  if (!bytes) return std::nullopt;
  return decodePictureBytes(*bytes, fileName);
}

std::optional<Image> decodePictureBytes(std::span<const std::uint8_t> bytes,
                                        const std::string& fileName) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0 ||
      !reasonableSize(width, height) || bytes.size() > largestFile(width, height))
    return std::nullopt;
  if (hasTgaName(fileName) && !tgaPixelsComplete(bytes)) return std::nullopt;
  // Texture row 0 is the bottom of the picture; four channels make pictures without alpha opaque.
  stbi_set_flip_vertically_on_load(1);
  const std::unique_ptr<stbi_uc, FreePixels> pixels(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4));
  if (!pixels || !reasonableSize(width, height)) return std::nullopt;
  Image image;
  image.width = width;
  image.height = height;
  image.rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) *
                                                     static_cast<std::size_t>(height) * 4);
  return image;
}
