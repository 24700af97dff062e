#include "game/world/world_image.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "world_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t cells = static_cast<std::size_t>(worldSize) * worldSize;
// Type 2 is uncompressed colour. Width and height are stored low byte first, so 0xF4, 1 is 244 +
// 256 = 500; then come 24 bits per pixel and a descriptor of 0, which means the first stored row
// is the bottom one.
const Bytes header{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF4, 1, 0xF4, 1, 24, 0};

void writeFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole world file whose pixel i has the given blue, green and red.
template <typename Pixel>
Bytes worldFile(const Bytes& head, Pixel pixel) {
  Bytes bytes = head;
  for (std::size_t i = 0; i < cells; ++i) {
    const std::array<std::uint8_t, 3> bgr = pixel(i);
    bytes.insert(bytes.end(), bgr.begin(), bgr.end());
  }
  return bytes;
}

class WorldImage : public WorldTest {};

TEST_F(WorldImage, SavingThenReadingGivesTheSameGridEdgesIncluded) {
  // As 7919 leaves 2 when divided by 7, neighbouring cells step through 0, 2, 4, 6, 1, 3, 5, so
  // all seven codes occur, and i / 500 shifts the pattern from row to row.
  for (std::size_t i = 0; i < cells; ++i)
    gameState.tileMap[i] = static_cast<std::int32_t>((i * 7919 + i / 500) % 7);
  // The game treats row 0 and column 0 as rock whatever they hold, yet the file must keep their
  // real codes.
  setCell(0, 0, Rock);
  setCell(0, 1, BlockB);
  setCell(1, 0, BlockBigB);
  setCell(499, 499, RockB);
  const TileMap saved = gameState.tileMap;
  ASSERT_TRUE(saveWorldImage().ok);

  gameState.tileMap.assign(cells, Empty);
  loadWorldImage();
  EXPECT_EQ(gameState.tileMap, saved);
}

TEST_F(WorldImage, TheSavedFileHasTheFixedLayout) {
  setCell(2, 3, BlockB);
  setCell(0, 0, Rock);
  const Bytes bytes = worldImageBytes();
  ASSERT_EQ(bytes.size(), 750018u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 18), header);
  // Cell (2, 3) is pixel 1003, so its three bytes start at 18 + 3009 = 3027.
  const std::size_t blockb = 18 + 3 * (2 * 500 + 3);
  EXPECT_EQ(Bytes(bytes.begin() + blockb, bytes.begin() + blockb + 3), (Bytes{31, 59, 46}));
  EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.begin() + 21), (Bytes{100, 30, 43}));
  // Building the bytes also fills imageBuffer, which the fixture had set to zero.
  EXPECT_EQ(gameState.imageBuffer[3 * (2 * 500 + 3)], 46);  // red first in the buffer

  ASSERT_TRUE(saveWorldImage().ok);
  EXPECT_EQ(readFile(worldImagePath), bytes);
}

// The match on red is exact: 44 is Empty although 43 is Rock, and the green and blue of Block
// without its red give Empty too. Saving then writes the table's colour for the code, so {86, 255,
// 7} comes back as the same bytes as {86, 0, 0}.
TEST_F(WorldImage, RedAloneDecidesTheCodeAndSavingRewritesTheTableColours) {
  struct Case {
    std::uint8_t red, green, blue;
    TileCode code;
    std::array<std::uint8_t, 3> savedBgr;
  };
  const Case cases[] = {
      {86, 0, 0, Block, {26, 122, 86}},  {86, 255, 7, Block, {26, 122, 86}},
      {46, 1, 2, BlockB, {31, 59, 46}},  {56, 200, 200, BlockBigB, {41, 69, 56}},
      {37, 30, 65, RockB, {65, 30, 37}}, {95, 9, 9, BlockBig, {36, 132, 95}},
      {43, 0, 0, Rock, {100, 30, 43}},   {44, 30, 100, Empty, {0, 0, 0}},
      {255, 255, 255, Empty, {0, 0, 0}}, {0, 122, 26, Empty, {0, 0, 0}},
  };
  constexpr std::size_t count = std::size(cases);
  writeFile(worldImagePath, worldFile(header, [&](std::size_t i) {
              // The cases list red first, but the file stores blue first, so the order is turned
              // round here.
              const Case& c = cases[i % count];
              return std::array<std::uint8_t, 3>{c.blue, c.green, c.red};
            }));
  loadWorldImage();
  for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(gameState.tileMap[k], cases[k].code) << k;
  // The last cell, 249999, falls on case 9, which shows that the reading got to the end of the
  // grid.
  EXPECT_EQ(gameState.tileMap[cells - 1], cases[(cells - 1) % count].code);

  const Bytes saved = worldImageBytes();
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t at = 18 + 3 * k;
    EXPECT_EQ(Bytes(saved.begin() + at, saved.begin() + at + 3),
              Bytes(cases[k].savedBgr.begin(), cases[k].savedBgr.end()))
        << k;
  }
}

TEST_F(WorldImage, TheSavedBytesNeverDependOnWhatWasRead) {
  // Two files that mean the same grid but differ in every other byte.
  const Bytes plain = worldFile(header, [](std::size_t i) {
    return i % 3 == 0 ? std::array<std::uint8_t, 3>{26, 122, 86} : std::array<std::uint8_t, 3>{};
  });
  // The changed width is 0x10 + 256 = 272, so the file is read raw from byte 18. The ID length of
  // 5 and the top-first flag then neither shift the pixels nor turn the rows over.
  Bytes oddHead = header;
  oddHead[0] = 5;
  oddHead[12] = 0x10;
  oddHead[17] = 0x20;
  const Bytes odd = worldFile(oddHead, [](std::size_t i) {
    // The remainder stays below 251, so the cast loses nothing. In the other cells the red is 201,
    // which belongs to no code and therefore means Empty, just like the zeros of the plain file.
    const auto noise = static_cast<std::uint8_t>(i * 37 % 251);
    return i % 3 == 0 ? std::array<std::uint8_t, 3>{noise, 9, 86}
                      : std::array<std::uint8_t, 3>{noise, noise, 201};
  });
  std::vector<Bytes> saved;
  for (const Bytes& file : {plain, odd}) {
    writeFile(worldImagePath, file);
    // Leftovers of 77 would show up in the saved bytes if saving reused anything from the buffer.
    gameState.imageBuffer.assign(gameState.imageBuffer.size(), 77);
    loadWorldImage();
    saved.push_back(worldImageBytes());
  }
  EXPECT_EQ(saved[0], saved[1]);
  EXPECT_EQ(Bytes(saved[1].begin(), saved[1].begin() + 18), header);
}

TEST_F(WorldImage, MissingAndShortFilesGiveEmptyCellsFromTheFirstMissingByte) {
  struct Case {
    const char* name;
    long length;  // -1: no file
    // Cells from 0 on whose red byte is still inside the file. A length of 18 + 32 holds ten whole
    // pixels in 30 bytes, then the blue and green of the eleventh.
    std::size_t rockCells;
  };
  const Case cases[] = {
      {"no file", -1, 0},
      {"only the header", 18, 0},
      {"shorter than the header", 10, 0},
      {"ten pixels and one without its red", 18 + 32, 10},
  };
  const Bytes full = worldFile(header, [](std::size_t) {
    return std::array<std::uint8_t, 3>{100, 30, 43};  // rock everywhere
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(worldImagePath);
    if (c.length >= 0) writeFile(worldImagePath, Bytes(full.begin(), full.begin() + c.length));
    // Starting from Rock proves that loading itself empties the cells the file does not reach.
    gameState.tileMap.assign(cells, Rock);
    loadWorldImage();
    for (std::size_t i = 0; i < c.rockCells; ++i) ASSERT_EQ(gameState.tileMap[i], Rock) << i;
    for (std::size_t i = c.rockCells; i < cells; ++i) ASSERT_EQ(gameState.tileMap[i], Empty) << i;
    // A byte that is not there is held as -1.
    EXPECT_EQ(gameState.imageBuffer[3 * cells - 1], -1);
  }
  // The eleventh pixel of the last file lost only its red.
  EXPECT_EQ(gameState.imageBuffer[3 * 10 + 2], 100);
  EXPECT_EQ(gameState.imageBuffer[3 * 10 + 1], 30);
  // The missing value is -1 and not 0, because 0 is a valid colour value.
  EXPECT_EQ(gameState.imageBuffer[3 * 10], -1);
}

TEST_F(WorldImage, AFileOfAnotherLayoutIsReadFromByteEighteen) {
  // An image ID, a colour map type, compression, another size and the top-left origin: none of
  // it is looked at.
  const Bytes otherHead{4, 1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0, 0x10, 0, 32, 0x28};
  // Pixel 777 is cell (1, 277) of a grid 500 wide. Using the header's width, ID length or row
  // order would put it elsewhere.
  writeFile(worldImagePath, worldFile(otherHead, [](std::size_t i) {
              return i == 0 || i == 777 ? std::array<std::uint8_t, 3>{0, 0, 95}
                                        : std::array<std::uint8_t, 3>{1, 2, 3};
            }));
  // Loading has to give both vectors their full size, whatever size they had.
  gameState.tileMap.clear();
  gameState.imageBuffer.clear();
  loadWorldImage();
  ASSERT_EQ(gameState.tileMap.size(), cells);
  EXPECT_EQ(gameState.tileMap[0], BlockBig);
  EXPECT_EQ(gameState.tileMap[777], BlockBig);
  EXPECT_EQ(gameState.tileMap[778], Empty);
}

TEST_F(WorldImage, ASavedWorldOpensInAnImageTool) {
  if (std::system("command -v identify >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "ImageMagick's identify is not installed";
  setCell(250, 250, Rock);
  ASSERT_TRUE(saveWorldImage().ok);
  // The path is written out here and has to stay equal to worldImagePath. Errors go into the same
  // pipe, so a complaint from the tool fails the comparison below.
  std::FILE* pipe = ::popen("identify -format '%w %h %m' data/world.tga 2>&1", "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  EXPECT_EQ(::pclose(pipe), 0) << output;
  EXPECT_EQ(output, "500 500 TGA");
}

std::int32_t codeOfRed(std::uint8_t red) {
  // The reds stand in the order of the codes 1 to 6, so code 4, Block, is found at index 3. The
  // table is kept apart from the game's own, which makes the expected codes independent of the
  // code under test.
  const std::uint8_t reds[] = {46, 56, 37, 86, 95, 43};
  for (std::int32_t code = 1; code <= 6; ++code)
    if (reds[code - 1] == red) return code;
  return Empty;
}

// The grid of the decoding tests: varied cells below, long runs above.
std::int32_t patternCode(std::size_t row, std::size_t column) {
  // Cell (1, 1) gives 3 + 7 + 1 = 11, and 11 % 7 = 4, which is Block. The two halves of the grid
  // differ, so rows read in the wrong order cannot match.
  if (row < 250) return static_cast<std::int32_t>((row * 3 + column * 7 + row * column) % 7);
  return column < 100 ? Rock : Empty;
}

TileMap patternGrid() {
  TileMap grid(cells);
  for (std::size_t i = 0; i < cells; ++i) grid[i] = patternCode(i / 500, i % 500);
  return grid;
}

// The values go into the header: type to byte 2, depth to byte 16, descriptor to byte 17 and the
// length of imageId to byte 0. The size stays 500 x 500, so each layout describes a whole world.
struct Layout {
  const char* name;
  std::uint8_t type;  // 2 uncompressed, 10 run-length
  std::uint8_t depth;
  std::uint8_t descriptor;  // 0x20: first row at the top; low bits: alpha bits
  std::string imageId;
};

// The pattern grid saved as an image editor might save it: the table's colours with another
// green and an alpha that changes from pixel to pixel, neither of which may count.
Bytes pictureFile(const Layout& layout) {
  Bytes bytes = header;
  bytes[0] = static_cast<std::uint8_t>(layout.imageId.size());
  bytes[2] = layout.type;
  bytes[16] = layout.depth;
  bytes[17] = layout.descriptor;
  // The ID sits between the header and the first pixel, so a reader must skip as many bytes as
  // byte 0 says.
  for (const char letter : layout.imageId) bytes.push_back(static_cast<std::uint8_t>(letter));
  // Indexed by the code itself, with 0 for Empty in front, unlike the table in codeOfRed.
  const std::uint8_t reds[] = {0, 46, 56, 37, 86, 95, 43};
  const std::size_t pixelSize = layout.depth / 8;
  const bool topFirst = (layout.descriptor & 0x20) != 0;
  for (std::size_t stored = 0; stored < 500; ++stored) {
    // Grid row 0 is the bottom row of the picture, so a file that starts at the top stores row 499
    // first.
    const std::size_t row = topFirst ? 499 - stored : stored;
    std::vector<Bytes> line;
    for (std::size_t column = 0; column < 500; ++column) {
      Bytes pixel{static_cast<std::uint8_t>(column % 3), 200,
                  reds[static_cast<std::size_t>(patternCode(row, column))]};
      if (pixelSize == 4) pixel.push_back(static_cast<std::uint8_t>(column));
      line.push_back(pixel);
    }
    // Run-length packets within the row: repeats of one pixel, or up to 128 pixels as they are.
    for (std::size_t at = 0; at < line.size();) {
      if (layout.type != 10) {
        bytes.insert(bytes.end(), line[at].begin(), line[at].end());
        ++at;
        continue;
      }
      std::size_t run = 1;
      while (at + run < line.size() && run < 128 && line[at + run] == line[at]) ++run;
      if (run > 1) {
        bytes.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
        bytes.insert(bytes.end(), line[at].begin(), line[at].end());
      } else {
        std::size_t count = 1;
        while (at + count < line.size() && count < 128 && line[at + count] != line[at + count - 1])
          ++count;
        // A packet of plain pixels stores its count less one with the high bit clear: 1 pixel is 0
        // and 128 pixels are 127. That is why a packet stops at 128.
        bytes.push_back(static_cast<std::uint8_t>(count - 1));
        for (std::size_t k = 0; k < count; ++k)
          bytes.insert(bytes.end(), line[at + k].begin(), line[at + k].end());
        run = count;
      }
      at += run;
    }
  }
  return bytes;
}

// Loading reports problems on standard output, so the captured text is exactly its message, or
// empty when it had nothing to report.
std::string loadCapturingOutput() {
  testing::internal::CaptureStdout();
  loadWorldImage();
  return testing::internal::GetCapturedStdout();
}

TEST_F(WorldImage, AWorldSavedByAnImageEditorInAnotherLayoutIsReadByItsPixels) {
  const Layout layouts[] = {
      {"run-length, first row at the bottom", 10, 24, 0, ""},
      {"first row at the top", 2, 24, 0x20, ""},
      {"32 bits with alpha", 2, 32, 0x08, ""},
      {"run-length, 32 bits with alpha, first row at the top", 10, 32, 0x28, ""},
      {"an image ID before the pixels", 2, 24, 0, "drawn by hand"},
  };
  const TileMap grid = patternGrid();
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const Bytes file = pictureFile(layout);
    // Else the file would not show the reader anything new.
    ASSERT_NE(Bytes(file.begin(), file.begin() + 18), header);
    writeFile(worldImagePath, file);
    gameState.tileMap.assign(cells, BlockB);
    EXPECT_EQ(loadCapturingOutput(), "");
    EXPECT_EQ(gameState.tileMap, grid);
    // The buffer holds the picture's colours, red first: cell (1, 1) is a block.
    const std::size_t cell = 1 * 500 + 1;
    // The buffer follows the grid and not the file: with the first row at the top, row 1 is stored
    // as row 498 of the file, yet its colours still land at index 3 * 501.
    ASSERT_EQ(grid[cell], Block);
    EXPECT_EQ(gameState.imageBuffer[3 * cell], 86);
    EXPECT_EQ(gameState.imageBuffer[3 * cell + 1], 200);
    EXPECT_EQ(gameState.imageBuffer[3 * cell + 2], 1);
  }
}

// Each case states the exact line printed, and the grid is then compared with what a plain reading
// from byte 18 gives. A whole world prints nothing, even with extra bytes after it.
TEST_F(WorldImage, AFileThatIsNoWholeWorldIsNamedInOneLineAndReadAsBefore) {
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string line;
  };
  const Bytes whole = worldFile(header, [](std::size_t i) {
    return std::array<std::uint8_t, 3>{0, 0, static_cast<std::uint8_t>(i % 2 == 0 ? 43 : 86)};
  });
  // The returned function keeps its own copy of the bytes, because the temporaries passed in are
  // gone by the time make runs.
  const auto write = [](const Bytes& bytes) {
    return [bytes] { writeFile(worldImagePath, bytes); };
  };
  // A 20 x 10 picture is 618 bytes long. Every byte after the header is 43, so cells 0 to 199
  // become Rock and the rest Empty.
  Bytes otherSize{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 10, 0, 24, 0};
  otherSize.resize(18 + 3 * 200, 43);
  // Cut by 5 bytes further down, this data no longer decodes to a whole picture, so its packets
  // are read as if they were raw pixels.
  const Bytes runLength = pictureFile({"", 10, 24, 0, ""});
  Bytes longer = whole;
  longer.resize(whole.size() + 26, 7);
  const Case cases[] = {
      {"no file", [] {}, "data/world.tga: No such file or directory; the world is empty\n"},
      {"a folder", [] { std::filesystem::create_directory(worldImagePath); },
       "data/world.tga: Is a directory; the world is empty\n"},
      {"an empty file", write({}),
       "data/world.tga: only 0 of 750018 bytes; the cells past them are empty\n"},
      {"part of a header", write(Bytes(whole.begin(), whole.begin() + 10)),
       "data/world.tga: only 10 of 750018 bytes; the cells past them are empty\n"},
      {"cut short", write(Bytes(whole.begin(), whole.begin() + 18 + 3 * 1000 + 2)),
       "data/world.tga: only 3020 of 750018 bytes; the cells past them are empty\n"},
      {"a picture of another size", write(otherSize),
       "data/world.tga: a 20 x 10 picture, not 500 x 500; read as raw pixels from byte 18\n"},
      {"not a picture", write(Bytes(600000, 'x')),
       "data/world.tga: not a TGA picture the game can read; read as raw pixels from byte 18\n"},
      {"run-length data cut short", write(Bytes(runLength.begin(), runLength.end() - 5)),
       "data/world.tga: not a TGA picture the game can read; read as raw pixels from byte 18\n"},
      {"a whole world", write(whole), ""},
      {"a whole world with more after it", write(longer), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a folder at this path, where the next file has to be written.
    std::filesystem::remove_all(worldImagePath);
    c.make();
    // A missing file and a folder both count as no bytes, which makes every expected cell Empty.
    const Bytes file =
        std::filesystem::is_regular_file(worldImagePath) ? readFile(worldImagePath) : Bytes{};
    gameState.tileMap.assign(cells, BlockB);
    EXPECT_EQ(loadCapturingOutput(), c.line);
    // Byte 18 + 3i + 2 is the red of cell i, and a cell without it is empty.
    for (std::size_t i = 0; i < cells; ++i) {
      const std::size_t red = 18 + 3 * i + 2;
      // In a full file the red of the last cell is byte 750017, the very last one. In the file of
      // 3020 bytes, cell 999 has its red at byte 3017, while that of cell 1000 would be byte 3020,
      // just past the end.
      const std::int32_t expected = red < file.size() ? codeOfRed(file[red]) : Empty;
      ASSERT_EQ(gameState.tileMap[i], expected) << "cell " << i;
    }
  }
}

}  // namespace
