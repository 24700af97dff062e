/*
 * Checks that decodePicture turns TGA files into RGBA bytes, and that it returns no picture for
 * damaged files, a missing file or a folder. Each picture is built by hand: a header is made,
 * pixel or colour map bytes are appended, and the result is written to the test folder and decoded
 * from there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/picture_file.h"
#include "test_game.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the 18 bytes of a TGA header. Sizes take two bytes, low byte first, so a width of 64 is
// stored as 64, 0. The first colour map entry, bytes 3 and 4, is left at 0.
Bytes tgaHeader(int type, int width, int height, int depth, int descriptor, int colourMapType = 0,
                int mapLength = 0, int mapDepth = 0) {
  return {0,
          static_cast<unsigned char>(colourMapType),
          static_cast<unsigned char>(type),
          0,
          0,
          static_cast<unsigned char>(mapLength & 0xFF),
          static_cast<unsigned char>(mapLength >> 8),
          static_cast<unsigned char>(mapDepth),
          0,
          0,
          0,
          0,
          static_cast<unsigned char>(width & 0xFF),
          static_cast<unsigned char>(width >> 8),
          static_cast<unsigned char>(height & 0xFF),
          static_cast<unsigned char>(height >> 8),
          static_cast<unsigned char>(depth),
          static_cast<unsigned char>(descriptor)};
}

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Takes the header by value, so the caller's copy stays as it was.
Bytes withPixels(Bytes bytes, const Bytes& pixels) {
  bytes.insert(bytes.end(), pixels.begin(), pixels.end());
  return bytes;
}

TEST(PictureFiles, ReadsUprightWithAlphaAndMakesPicturesWithoutAlphaOpaque) {
  TestGame game;
  // 2 x 2, first stored row at the bottom: blue, green / red, white with alpha 254.
  writeFile("rgba.tga", withPixels(tgaHeader(2, 2, 2, 32, 8), {255, 0, 0, 255, 0, 255, 0, 255, 0, 0,
                                                               255, 255, 255, 255, 255, 254}));
  const auto rgba = decodePicture("rgba.tga");
  ASSERT_TRUE(rgba.has_value());
  EXPECT_EQ(rgba->width, 2);
  EXPECT_EQ(rgba->height, 2);
  // The pixels stay in stored order, bottom row first, while blue and red trade places: stored
  // 255, 0, 0, 255 becomes 0, 0, 255, 255.
  const Bytes expected = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 254};
  EXPECT_EQ(rgba->rgba, expected);

  // Three bytes a pixel leave no alpha, so 255 is filled in.
  writeFile("rgb.tga", withPixels(tgaHeader(2, 1, 1, 24, 0), {10, 20, 30}));
  const auto rgb = decodePicture("rgb.tga");
  ASSERT_TRUE(rgb.has_value());
  EXPECT_EQ(rgb->rgba, (Bytes{30, 20, 10, 255}));
}

TEST(PictureFiles, RefusesDamagedAndHostilePictures) {
  TestGame game;
  const Bytes header = tgaHeader(2, 64, 64, 32, 8);
  Bytes halfPixels = header;
  // Half the rows: 8192 of the 16384 pixel bytes that the header promises.
  halfPixels.resize(header.size() + 64 * 32 * 4, 7);
  Bytes runPastEnd = tgaHeader(10, 64, 64, 32, 8);
  // In the packet byte 0xFF the high bit marks a run and the low seven bits hold its length less
  // one, 127, hence 128 pixels. Four packets cover 512.
  for (int packet = 0; packet < 4; ++packet)
    runPastEnd.insert(runPastEnd.end(), {0xFF, 1, 2, 3, 255});  // 4 runs of 128 of 4096 pixels
  // The header claims 65535 map entries of three bytes each, yet only 16 bytes follow.
  Bytes badColourMap = tgaHeader(1, 4, 4, 8, 0, 1, 65535, 24);
  badColourMap.resize(badColourMap.size() + 16, 3);
  // Two map entries, and every index points past them.
  Bytes indexPastMap = tgaHeader(1, 4, 4, 8, 0, 1, 2, 24);
  // Six bytes make the two entries of three bytes, and the next 16 are the indexes of the 4 x 4
  // pixels, each 200.
  indexPastMap.resize(indexPastMap.size() + 6, 9);
  indexPastMap.resize(indexPastMap.size() + 16, 200);
  Bytes mapStartsLate = indexPastMap;
  mapStartsLate[3] = 0xB8;  // first entry 3000
  mapStartsLate[4] = 0x0B;
  // Index 0 now lies below the first entry, so the lookup falls short of the map instead of past
  // its end.
  std::fill(mapStartsLate.end() - 16, mapStartsLate.end(), 0);

  // In the case with the huge size, 65535 x 65535 pixels of four bytes would need about 17 GB
  // while 64 bytes follow.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"header only", header},
      {"truncated pixels", halfPixels},
      {"huge declared size", withPixels(tgaHeader(2, 65535, 65535, 32, 8), Bytes(64, 1))},
      {"run-length data that runs past the end", runPastEnd},
      {"colour map past the end", badColourMap},
      {"colour index past the map", indexPastMap},
      {"colour map that starts past its first entry", mapStartsLate},
      {"not a picture", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
  };
  // One file name serves all cases, which works because writeFile() truncates: no case sees bytes
  // of the one before.
  for (const auto& c : cases) {
    writeFile("bad.tga", c.bytes);
    EXPECT_FALSE(decodePicture("bad.tga").has_value()) << c.name;
  }
  EXPECT_FALSE(decodePicture("missing.tga").has_value());
  EXPECT_FALSE(decodePicture("data").has_value()) << "a folder";
}

}  // namespace
