/*
 * Writes tiny TGA files by hand and checks what decodePicture makes of them. header supplies the
 * 18 leading bytes, and write appends the pixel data and replaces the file on disk. Pixels go in
 * as blue, green, red and must come out as RGBA in file order; a file that ends too early must
 * give no picture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/picture_file.h"
#include "test_game.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes and map length fill just their low byte, so each must stay at 255 or less; map entries are
// 24 bits.
Bytes header(int type, int width, int height, int depth, int colourMapLength = 0) {
  return {0,
          static_cast<std::uint8_t>(colourMapLength > 0 ? 1 : 0),
          static_cast<std::uint8_t>(type),
          0,
          0,
          static_cast<std::uint8_t>(colourMapLength),
          0,
          static_cast<std::uint8_t>(colourMapLength > 0 ? 24 : 0),
          0,
          0,
          0,
          0,
          static_cast<std::uint8_t>(width),
          0,
          static_cast<std::uint8_t>(height),
          0,
          static_cast<std::uint8_t>(depth),
          0};
}

void write(const std::string& path, Bytes bytes, const Bytes& body) {
  bytes.insert(bytes.end(), body.begin(), body.end());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TEST(Pictures, CompleteRunLengthAndColourMappedPicturesDecode) {
  TestGame game;
  // 3 x 2, 24 bits: a run of four red pixels that crosses the row end, then two raw pixels.
  write("runs.tga", header(10, 3, 2, 24), {0x83, 0, 0, 255, 0x01, 0, 255, 0, 255, 0, 0});
  const auto runs = decodePicture("runs.tga");
  ASSERT_TRUE(runs.has_value());
  EXPECT_EQ(runs->rgba, (Bytes{255, 0, 0, 255, 255, 0,   0, 255, 255, 0, 0,   255,  //
                               255, 0, 0, 255, 0,   255, 0, 255, 0,   0, 255, 255}));

  // Two map entries (blue, white) and 2 x 1 indices into them.
  write("mapped.tga", header(1, 2, 1, 8, 2), {255, 0, 0, 255, 255, 255, 1, 0});
  // Index 1 selects white and index 0 blue, so the result runs against the order of the map.
  const auto mapped = decodePicture("mapped.tga");
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped->rgba, (Bytes{255, 255, 255, 255, 0, 0, 255, 255}));
}

TEST(Pictures, PicturesMissingTheirLastBytesAreRefused) {
  TestGame game;
  // The first body has 11 of the 12 bytes that 2 x 2 x 3 needs; 0x81 is a run that fills two of
  // three pixels; the map holds 4 of its 6 bytes.
  const struct {
    const char* name;
    Bytes head;
    Bytes body;
  } cases[] = {
      {"raw pixels one byte short", header(2, 2, 2, 24), Bytes(11, 9)},
      {"run-length raw packet cut off", header(10, 2, 1, 24), {0x01, 1, 2, 3, 4, 5}},
      {"run-length data ends before the last pixel", header(10, 3, 1, 24), {0x81, 1, 2, 3}},
      {"colour map cut off", header(1, 1, 1, 8, 2), {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    write("short.tga", c.head, c.body);
    EXPECT_FALSE(decodePicture("short.tga").has_value()) << c.name;
  }
}

}  // namespace
