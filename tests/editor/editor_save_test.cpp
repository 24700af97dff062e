#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/recovery_pair.h"
#include "editor/status_line.h"
#include "editor_fixture.h"
#include "game/world/world_image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// 18 bytes come before the cells, then 3 bytes for each of the 500 * 500 cells: 18 + 750000.
constexpr std::size_t worldFileSize = 750018;
// Twelve x, y pairs of doubles at 16 bytes a pair: the player's start at 0, the love bird at 16,
// and memory k at 32 + 16 * k.
constexpr std::size_t objectFileSize = 192;

// A file that cannot be opened gives an empty result, which the size checks in the tests then
// catch.
Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Copies the bytes because the offset need not be aligned for a double. The caller must have
// checked that 8 bytes follow the offset.
double doubleAt(const Bytes& bytes, std::size_t offset) {
  double value = 0.0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Red is the last of a cell's three bytes. Row 302, column 51 is cell 151051, so its red is at 18
// + 453153 + 2 = 453173.
std::uint8_t redOfCell(const Bytes& world, int row, int column) {
  return world[18 + 3 * static_cast<std::size_t>(row * worldSize + column) + 2];
}

TEST_F(EditorTest, SaveWritesBothFilesWithEverythingDoneEarlierInTheSameStep) {
  gameState.editorBrush = Rock;
  game.platform.mouse = {420, 280};  // under the pointer (818, 4834): row 302, column 51
  game.platform.buttons = {mouse::Left};
  game.platform.press(key::F1 + 1);
  game.platform.press(key::B);
  game.platform.press(key::S);

  CapturedOutput output;
  editorStep(808, 4808, 808.25, 4808.75);

  EXPECT_EQ(output.text(),
            "SAVING MAP...DONE!\nThe start moved from 808, 4808 to 808.25, 4808.75\n");
  const Bytes world = readFile("data/world.tga");
  ASSERT_EQ(world.size(), worldFileSize);
  EXPECT_EQ(redOfCell(world, 302, 51), 43);  // the red of Rock
  EXPECT_EQ(redOfCell(world, 302, 50), 0);
  EXPECT_EQ(redOfCell(world, 301, 51), 0);

  const Bytes objects = readFile("data/objects");
  ASSERT_EQ(objects.size(), objectFileSize);
  EXPECT_EQ(doubleAt(objects, 0), 808.25);
  EXPECT_EQ(doubleAt(objects, 8), 4808.75);
  EXPECT_EQ(doubleAt(objects, 16), 816.0);
  EXPECT_EQ(doubleAt(objects, 24), 4832.0);
  EXPECT_EQ(doubleAt(objects, 48), 818.0);
  EXPECT_EQ(doubleAt(objects, 56), 4834.0);
}

TEST_F(EditorTest, HoldingSaveSavesInEveryStep) {
  game.platform.press(key::S);
  CapturedOutput output;
  for (int step = 0; step < 3; ++step) editorStep(808, 4808, 808.0, 4808.0);
  EXPECT_EQ(output.text(), "SAVING MAP...DONE!\nSAVING MAP...DONE!\nSAVING MAP...DONE!\n");
}

TEST_F(EditorTest, PlacingMemoryThreeChangesOnlyItsBytesBesidesThePlayersStart) {
  // Distinct places make a pair written to the wrong offset visible.
  for (int k = 0; k < 10; ++k) {
    gameState.memories[k].x = 100.0 * k;
    gameState.memories[k].y = 200.0 * k;
  }
  game.platform.mouse = {420, 280};
  game.platform.press(key::S);
  CapturedOutput output;
  editorStep(808, 4808, 808.5, 4808.5);
  const Bytes before = readFile("data/objects");
  game.platform.press(key::F1 + 3);
  // S is still held, so this step saves again, now with memory 3 moved by F4.
  editorStep(1208, 3208, 1208.5, 3208.5);
  const Bytes after = readFile("data/objects");

  ASSERT_EQ(before.size(), objectFileSize);
  ASSERT_EQ(after.size(), objectFileSize);
  // Starts after the player's pair, which differs between the two steps, and skips bytes 80 to 95,
  // the pair of memory 3.
  for (std::size_t i = 16; i < objectFileSize; ++i) {
    if (i < 80 || i >= 96) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(doubleAt(before, 80), 300.0);
  EXPECT_EQ(doubleAt(before, 88), 600.0);
  EXPECT_EQ(doubleAt(after, 0), 1208.5);
  EXPECT_EQ(doubleAt(after, 8), 3208.5);
  EXPECT_EQ(doubleAt(after, 80), 1218.0);
  EXPECT_EQ(doubleAt(after, 88), 3234.0);
}

struct StartCase {
  std::string name;
  double x;
  double y;
  const char* warning;  // the line after the one that says where the start moved, if any
};

// The figure's box reaches 4 units left and right, 16 down and 8 up; row 300 is a floor of
// blocks, on which the figure stands at y = 301 * 16 + 16 = 4832.
const StartCase startCases[] = {
    {"StandingOnTheFloor", 808.0, 4832.0, nullptr},
    {"InTheAirAboveIt", 808.25, 5000.5, nullptr},
    {"FeetInTheFloor", 808.0, 4831.5, "The saved start 808, 4831.5 lies inside solid cells\n"},
    {"InsideTheFloor", 808.0, 4810.0, "The saved start 808, 4810 lies inside solid cells\n"},
    {"HeadInABlockAbove", 1000.0, 4832.0, "The saved start 1000, 4832 lies inside solid cells\n"},
    {"InTheSolidEdgeOfTheWorld", 808.0, 20.0, "The saved start 808, 20 lies inside solid cells\n"},
    {"LeftOfTheWorld", -0.5, 4832.0, "The saved start -0.5, 4832 lies outside the world\n"},
    {"AboveTheWorld", 808.0, 8000.0, "The saved start 808, 8000 lies outside the world\n"},
    {"NotANumber", std::nan(""), 4832.0, "The saved start nan, 4832 lies outside the world\n"},
};

void PrintTo(const StartCase& start, std::ostream* out) {
  *out << start.name;
}

class EditorSavedStart : public EditorTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(EditorSavedStart, IsSavedAndAStartInRockOrOutsideTheWorldIsPointedOut) {
  const StartCase& start = GetParam();
  for (int column = 1; column < worldSize; ++column)
    gameState.tileMap[static_cast<std::size_t>(300 * worldSize + column)] = Block;
  gameState.tileMap[static_cast<std::size_t>(302 * worldSize + 62)] = Rock;  // over x 992 to 1008
  gameState.player = Character(nullptr, nullptr, start.x, start.y);
  game.platform.press(key::S);

  CapturedOutput output;
  editorStep(808, 4808, start.x, start.y);

  EXPECT_EQ(output.text(), "SAVING MAP...DONE!\nThe start moved from 808, 4808 to " +
                               positionText(start.x, start.y) + "\n" +
                               (start.warning ? start.warning : ""));
  const Bytes objects = readFile("data/objects");
  ASSERT_EQ(objects.size(), objectFileSize);
  // Bit for bit, so that a start that is not a number is also kept as it was.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(doubleAt(objects, 0)),
            std::bit_cast<std::uint64_t>(start.x));
  EXPECT_EQ(doubleAt(objects, 8), start.y);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorSavedStart, ::testing::ValuesIn(startCases),
                         [](const auto& info) { return info.param.name; });

// Home flies the figure back to the start last saved, where it hangs in free flight, so that S
// then saves the start where it was: no line says it moved, and the object file keeps it bit
// for bit. A save from anywhere else says where the start went.
TEST_F(EditorTest, HomeFliesBackToTheSavedStartSoThatASaveKeepsIt) {
  gameState.player = Character(nullptr, nullptr, 808.0, 4808.0);
  // A test run: walking, and somewhere else.
  gameState.player.physicsOn = true;
  gameState.player.x = 1842.96;
  gameState.player.y = 4848.0;
  gameState.player.vx = 2.5;
  game.platform.press(key::Home);
  editorStep(1842, 4848, 1842.96, 4848.0);
  game.platform.release(key::Home);
  EXPECT_EQ(gameState.player.x, 808.0);
  EXPECT_EQ(gameState.player.y, 4808.0);
  EXPECT_EQ(gameState.player.vx, 0.0);
  EXPECT_FALSE(gameState.player.physicsOn) << "the figure would fall from the start";

  CapturedOutput output;
  game.platform.press(key::S);
  editorStep(808, 4808, gameState.player.x, gameState.player.y);
  game.platform.release(key::S);
  EXPECT_EQ(output.text(), "SAVING MAP...DONE!\n");
  EXPECT_EQ(doubleAt(readFile("data/objects"), 0), 808.0);
  EXPECT_EQ(doubleAt(readFile("data/objects"), 8), 4808.0);

  // Saved from elsewhere, the start moves, and Home then flies to the new one.
  game.platform.press(key::S);
  editorStep(900, 4808, 900.5, 4808.0);
  game.platform.release(key::S);
  editorStep(900, 4808, 900.5, 4808.0);
  EXPECT_EQ(
      output.text(),
      "SAVING MAP...DONE!\nSAVING MAP...DONE!\nThe start moved from 808, 4808 to 900.5, 4808\n");
  gameState.player.x = 100.0;
  game.platform.press(key::Home);
  editorStep(100, 4808, 100.0, 4808.0);
  EXPECT_EQ(gameState.player.x, 900.5);
}

// Lowers the largest file this process may write, and ignores the signal that the limit raises,
// until it goes out of scope: as root, permissions cannot make a write fail, but this can.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    // The signal would end the process by default, so it is ignored before the limit drops; a
    // write past the limit then fails with an error instead.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = previous_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so that there is no moment with the low limit and the old handler
    // together.
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  // A copy would put the limit and the handler back a second time, at the wrong moment.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

struct FailureCase {
  std::string name;
  // Prepares the obstacle in the game folder; the save runs inside the returned scope, if any.
  std::function<std::unique_ptr<FileSizeLimit>()> prepare;
};

Bytes someBytes(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  // The values wrap at 256, and different seeds give different contents, so that swapped files
  // would show in the snapshot.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

const FailureCase failureCases[] = {
    {"DataIsAFile",
     [] {
       fs::remove_all("data");
       writeFile("data", someBytes(40, 1));
       return nullptr;
     }},
    {"WorldPictureIsAFolder",
     [] {
       // The folder inside keeps world.tga from being removed or replaced as an empty folder could
       // be.
       fs::create_directories("data/world.tga/inside");
       writeFile("data/objects", someBytes(objectFileSize, 2));
       return nullptr;
     }},
    {"DiskRefusesTheWorldPicture",
     [] {
       // The old files must be written before the limit exists, since the picture is far larger
       // than 4096 bytes.
       writeFile("data/world.tga", someBytes(worldFileSize, 3));
       writeFile("data/objects", someBytes(objectFileSize, 4));
       // The 192 bytes of the object file fit under this limit but the picture does not, so an
       // object file replaced too early would show.
       return std::make_unique<FileSizeLimit>(4096);
     }},
};

// Everything under the game's data path, with the contents of the files. Backups are left out:
// keeping a copy of an old file beside it is no change to the old file; and so are the recovery
// files, which a save writes first on purpose.
std::vector<std::pair<std::string, Bytes>> dataSnapshot() {
  std::vector<std::pair<std::string, Bytes>> files;
  if (fs::is_regular_file("data")) {
    files.emplace_back("data", readFile("data"));
    return files;
  }
  for (const auto& entry : fs::recursive_directory_iterator("data"))
    if (entry.path().extension() != ".bak" &&
        entry.path().filename().string().find(".recovery") == std::string::npos)
      files.emplace_back(entry.path().string() + (entry.is_directory() ? "/" : ""),
                         entry.is_regular_file() ? readFile(entry.path()) : Bytes{});
  std::sort(files.begin(), files.end());
  return files;
}

void PrintTo(const FailureCase& failure, std::ostream* out) {
  *out << failure.name;
}

class EditorFailedSave : public EditorTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EditorFailedSave, SaysWhatFailedAndLeavesTheOldFiles) {
  gameState.editorBrush = Rock;
  game.platform.buttons = {mouse::Left};
  game.platform.mouse = {400, 300};
  game.platform.press(key::F1);
  game.platform.press(key::S);

  std::string text;
  std::vector<std::pair<std::string, Bytes>> before;
  {
    CapturedOutput output;
    const auto scope = GetParam().prepare();
    before = dataSnapshot();
    editorStep(808, 4808, 808.0, 4808.0);
    text = output.text();
  }

  // The save's line comes last; one before it may say that the recovery files could not be
  // written either.
  const std::string prefix = "SAVING MAP...FAILED: ";
  const std::size_t saving = text.find("SAVING MAP");
  ASSERT_NE(saving, std::string::npos) << text;
  const std::string earlierLines = text.substr(0, saving);
  const std::string line = text.substr(saving);
  EXPECT_TRUE(earlierLines.empty() || earlierLines.starts_with("Unsaved edits not kept: ")) << text;
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << text;
  EXPECT_GT(line.size(), prefix.size() + 1) << "the reason is missing";
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << text;
  EXPECT_EQ(text.find("DONE!"), std::string::npos) << text;
  EXPECT_EQ(dataSnapshot(), before);
  // Where they could be written, the recovery files hold what the save could not.
  if (earlierLines.empty()) {
    EXPECT_EQ(readFile(worldRecoveryPath), worldImageBytes());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorFailedSave, ::testing::ValuesIn(failureCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
