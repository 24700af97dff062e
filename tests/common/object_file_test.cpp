#include "game/world/object_file.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "app/game_loop.h"
#include "case_name.h"
#include "game/game_state.h"
#include "test_game.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares doubles by their bits, since == calls a NaN unequal to itself and -0.0 equal to 0.0.
std::uint64_t bitsOf(double value) {
  return std::bit_cast<std::uint64_t>(value);
}

// The 24 positions in file order: start, love bird, memories.
std::array<double, 24> positions(double startX, double startY) {
  // The start must be passed in by the caller; the rest is read from gameState as it stands now.
  std::array<double, 24> values{startX, startY, gameState.loveBird.x, gameState.loveBird.y};
  for (int k = 0; k < 10; ++k) {
    // Memory k takes values 4 + 2k and 5 + 2k, so memory 3 is values 10 and 11 and memory 9 ends
    // the array at 23.
    values[4 + 2 * k] = gameState.memories[k].x;
    values[5 + 2 * k] = gameState.memories[k].y;
  }
  return values;
}

// Reverse of positions() for gameState alone: values[0] and values[1], the start, are not stored,
// so a caller has to pass them on itself.
void place(const std::array<double, 24>& values) {
  gameState.loveBird.x = values[2];
  gameState.loveBird.y = values[3];
  for (int k = 0; k < 10; ++k) {
    gameState.memories[k].x = values[4 + 2 * k];
    gameState.memories[k].y = values[5 + 2 * k];
  }
}

void writeFile(const Bytes& bytes) {
  // Truncating matters when the new bytes are fewer than the old ones, as a leftover tail would
  // change the length under test.
  std::ofstream out(objectFilePath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile() {
  std::ifstream in(objectFilePath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 24 distinct values no text format would carry through: fractions, negatives, signed zero,
// infinities, subnormals and NaNs with payloads.
std::array<double, 24> awkwardValues() {
  std::array<double, 24> values{};
  // The NaNs differ in sign, quiet bit and payload, and they land in the start and the love bird,
  // values 0 to 3.
  const std::uint64_t nans[] = {0x7ff0000000000001, 0xfff8deadbeef0001, 0x7ff4000000000000,
                                0xffffffffffffffff};
  for (int k = 0; k < 4; ++k) values[k] = std::bit_cast<double>(nans[k]);
  values[4] = 812.0625;
  values[5] = -4800.333333333333;
  values[6] = -0.0;
  values[7] = std::numeric_limits<double>::infinity();
  values[8] = -std::numeric_limits<double>::infinity();
  values[9] = std::numeric_limits<double>::denorm_min();
  values[10] = std::numeric_limits<double>::max();
  values[11] = 1e-300;
  // Runs from about -2.5 to about -1.4; most of these steps have no exact binary form, so a
  // rounded copy would show.
  for (int k = 12; k < 24; ++k) values[k] = 0.1 * k - 3.7;
  return values;
}

// Distinct ordinary values, different from what any file in these tests holds.
std::array<double, 24> defaults() {
  std::array<double, 24> values{};
  // Gives 1000 to 1023, so a wrong value also tells which index it came from.
  for (int k = 0; k < 24; ++k) values[k] = 1000.0 + k;
  return values;
}

TEST(ObjectFile, TheLayoutIsRawLittleEndianDoublesInFileOrder) {
  TestGame game;
  gameState.loveBird.x = 1.0;
  gameState.memories[3].x = -2.0;
  gameState.memories[3].y = 0.5;
  const Bytes bytes = objectFileBytes(800.0, 4800.0);
  ASSERT_EQ(bytes.size(), 192u);
  // 800.0 is 0x4089000000000000, so with the low byte first come six zeros, then 0x89 and 0x40.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{0, 0, 0, 0, 0, 0, 0x89, 0x40}));
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 16), (Bytes{0, 0, 0, 0, 0, 0xc0, 0xb2, 0x40}));
  EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.begin() + 24), (Bytes{0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));
  // Memory 3 has its x at value 4 + 2 * 3 = 10, which is byte 80, and its y follows at byte 88.
  EXPECT_EQ(Bytes(bytes.begin() + 80, bytes.begin() + 88), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xc0}));
  EXPECT_EQ(Bytes(bytes.begin() + 88, bytes.begin() + 96), (Bytes{0, 0, 0, 0, 0, 0, 0xe0, 0x3f}));
}

TEST(ObjectFile, SavingAndLoadingKeepsEveryValueBitForBit) {
  TestGame game;
  const auto values = awkwardValues();
  place(values);
  ASSERT_TRUE(saveObjects(values[0], values[1]).ok);
  // The file must hold the encoded bytes and nothing more, with no header and no trailing newline.
  EXPECT_EQ(readFile(), objectFileBytes(values[0], values[1]));

  // Wipes the saved values out of gameState, so that a load which did nothing would fail below.
  place(defaults());
  double startX = 800.0;
  double startY = 4800.0;
  loadObjects(startX, startY);
  const auto loaded = positions(startX, startY);
  for (int k = 0; k < 24; ++k) EXPECT_EQ(bitsOf(loaded[k]), bitsOf(values[k])) << "value " << k;
}

TEST(ObjectFile, PlacingOneMemoryChangesOnlyItsSixteenBytes) {
  TestGame game;
  place(awkwardValues());
  // The same start is passed both times, so a difference can come only from the memory that moves.
  const Bytes before = objectFileBytes(5.0, 6.0);
  gameState.memories[3].x = 77.0;
  gameState.memories[3].y = 88.0;
  const Bytes after = objectFileBytes(5.0, 6.0);
  for (std::size_t k = 0; k < before.size(); ++k) {
    if (k < 80 || k >= 96) {
      EXPECT_EQ(before[k], after[k]) << "byte " << k;
    }
  }
  EXPECT_NE(Bytes(before.begin() + 80, before.begin() + 96),
            Bytes(after.begin() + 80, after.begin() + 96));
}

// One file length with the outcome it must have. valuesRead is length / 8 rounded down and capped
// at 24: 100 bytes give 12 values, 191 give 23 and 250 give 24.
struct LengthCase {
  const char* name;
  std::size_t length;
  std::size_t valuesRead;
  const char* line;  // what the console is told
};

class FileLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(FileLength, ValuesWhollyPresentAreReadTheRestKeepWhatTheyHad) {
  const LengthCase& c = GetParam();
  TestGame game;
  const auto fileValues = awkwardValues();
  place(fileValues);
  Bytes bytes = objectFileBytes(fileValues[0], fileValues[1]);
  // Cuts the file short or pads it with 0x5a; the padding lies past byte 192, where it must be
  // ignored.
  bytes.resize(c.length, 0x5a);
  writeFile(bytes);

  const auto before = defaults();
  place(before);
  double startX = before[0];
  double startY = before[1];
  // Capturing begins right before the load, so the text compared is the load's own.
  testing::internal::CaptureStdout();
  loadObjects(startX, startY);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
  const auto loaded = positions(startX, startY);
  for (std::size_t k = 0; k < 24; ++k) {
    // At 100 bytes, values 0 to 11 come from the file. The four bytes left over are half of value
    // 12, which must be dropped and not mixed into the old value.
    const double expected = k < c.valuesRead ? fileValues[k] : before[k];
    EXPECT_EQ(bitsOf(loaded[k]), bitsOf(expected)) << c.name << ", value " << k;
  }
}

// A file of 192 bytes or more loads without a word; a shorter one is reported with its length and
// the number of whole values.
INSTANTIATE_TEST_SUITE_P(
    ObjectFile, FileLength,
    ::testing::Values(
        LengthCase{"empty", 0, 0,
                   "data/objects: only 0 of 192 bytes; 0 of the 24 values are read\n"},
        LengthCase{"half a value", 4, 0,
                   "data/objects: only 4 of 192 bytes; 0 of the 24 values are read\n"},
        LengthCase{"start x only", 8, 1,
                   "data/objects: only 8 of 192 bytes; 1 of the 24 values are read\n"},
        LengthCase{"start y cut off", 15, 1,
                   "data/objects: only 15 of 192 bytes; 1 of the 24 values are read\n"},
        LengthCase{"start only", 16, 2,
                   "data/objects: only 16 of 192 bytes; 2 of the 24 values are read\n"},
        LengthCase{"love bird x cut off", 20, 2,
                   "data/objects: only 20 of 192 bytes; 2 of the 24 values are read\n"},
        LengthCase{"four memories and a half", 100, 12,
                   "data/objects: only 100 of 192 bytes; 12 of the 24 values are read\n"},
        LengthCase{"one byte short", 191, 23,
                   "data/objects: only 191 of 192 bytes; 23 of the 24 values are read\n"},
        LengthCase{"whole", 192, 24, ""}, LengthCase{"longer", 250, 24, ""},
        LengthCase{"far longer", 4096, 24, ""}),
    caseName<LengthCase>);

TEST(ObjectFile, WithoutAFileEverythingKeepsItsPlace) {
  TestGame game;
  // Removing a file that is not there is no error, so this works whether or not one exists.
  std::filesystem::remove(objectFilePath);
  const auto before = defaults();
  place(before);
  double startX = 800.0;
  double startY = 4800.0;
  testing::internal::CaptureStdout();
  loadObjects(startX, startY);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "data/objects: No such file or directory; the default places are kept\n");
  EXPECT_EQ(startX, 800.0);
  EXPECT_EQ(startY, 4800.0);
  const auto after = positions(startX, startY);
  // Begins at 2 because the start was given as 800 and 4800 here, not as before[0] and before[1].
  for (int k = 2; k < 24; ++k) EXPECT_EQ(after[k], before[k]) << "value " << k;
}

TEST(ObjectFile, WithoutAFileTheFigureStartsAtTheDefaultStart) {
  TestGame game;
  GameLoop loop;
  // Starting the loop must work without an object file, and it sets the player's position.
  ASSERT_TRUE(loop.start());
  EXPECT_EQ(gameState.player.x, 800.0);
  EXPECT_EQ(gameState.player.y, 4800.0);
}

TEST(ObjectFile, TheNextRunStartsTheFigureExactlyWhereItWasSaved) {
  TestGame game;
  // The first number is exact in binary (0.6171875 is 79/128) and the second is not, so rounding
  // on the way through the file would show in the exact comparison below.
  ASSERT_TRUE(saveObjects(812.6171875, 4321.000000001).ok);
  GameLoop loop;
  ASSERT_TRUE(loop.start());
  EXPECT_EQ(gameState.player.x, 812.6171875);
  EXPECT_EQ(gameState.player.y, 4321.000000001);
}

TEST(ObjectFile, AFolderInPlaceOfTheFileReadsAsNoFile) {
  TestGame game;
  // Makes a folder at the very path of the file, so the path exists but yields no bytes.
  std::filesystem::create_directories(objectFilePath);
  place(defaults());
  double startX = 800.0;
  double startY = 4800.0;
  testing::internal::CaptureStdout();
  loadObjects(startX, startY);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "data/objects: Is a directory; the default places are kept\n");
  EXPECT_EQ(startX, 800.0);
  EXPECT_EQ(startY, 4800.0);
  // Spot check on the last of the 24 values, 1023.
  EXPECT_EQ(gameState.memories[9].y, defaults()[23]);
}

TEST(ObjectFile, AFailedSaveIsReportedAndLeavesWhatWasThere) {
  TestGame game;
  // A folder that holds something cannot be replaced by a file.
  std::filesystem::create_directories(std::filesystem::path(objectFilePath) / "keep");
  const SaveResult result = saveObjects(3.0, 4.0);
  EXPECT_FALSE(result.ok);
  // The wording is left open here; the failure only has to carry some reason.
  EXPECT_FALSE(result.message.empty());
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(objectFilePath) / "keep"));
}

}  // namespace
