#include "editor/recovery_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor_fixture.h"
#include "game/world/object_file.h"
#include "game/world/world_image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr double playerX = 808.5;
constexpr double playerY = 4808.25;

Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

bool recoveryFilesPresent() {
  return fs::exists(worldRecoveryPath) && fs::exists(objectRecoveryPath);
}

bool noRecoveryFiles() {
  return !fs::exists(worldRecoveryPath) && !fs::exists(objectRecoveryPath);
}

double doubleAt(const Bytes& bytes, std::size_t offset) {
  double value = 0.0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

class Recovery : public EditorTest {
 protected:
  void step(int count = 1) {
    for (int k = 0; k < count; ++k) editorStep(808, 4808, playerX, playerY);
  }

  void press(const std::vector<int>& keys) {
    for (const int key : keys) game.platform.press(key);
    step();
    for (const int key : keys) game.platform.release(key);
    step();
  }

  // One click of the left button with the pointer over row 301, column 50 + k.
  void paintCell(int k = 0) {
    gameState.editorBrush = Rock;
    game.platform.mouse = {400 + 32 * k, 300};
    game.platform.buttons = {mouse::Left};
    step();
    game.platform.buttons.clear();
  }

  // What a save would write for the world as it is now.
  static Bytes worldAsSaved() { return worldImageBytes(); }
};

TEST_F(Recovery, UnsavedEditsGoIntoTheRecoveryFilesTwoSecondsAfterTheChange) {
  paintCell();
  step(recoveryDelay - 1);
  EXPECT_TRUE(noRecoveryFiles());
  step();
  ASSERT_TRUE(recoveryFilesPresent());
  EXPECT_EQ(readFile(worldRecoveryPath), worldAsSaved());
  // Like a save, the object file holds where the figure is as the start.
  EXPECT_EQ(readFile(objectRecoveryPath), objectFileBytes(playerX, playerY));
  EXPECT_FALSE(fs::exists(worldImagePath)) << "the world itself was written";
  EXPECT_FALSE(fs::exists(objectFilePath)) << "the object file itself was written";
  for (const auto& entry : fs::directory_iterator("data"))
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(Recovery, AStrokeHeldDownIsKeptWhileItIsPainted) {
  gameState.editorBrush = Rock;
  game.platform.buttons = {mouse::Left};
  for (int k = 0; k <= recoveryDelay; ++k) {
    game.platform.mouse = {k % 400, 300};
    step();
  }
  ASSERT_TRUE(recoveryFilesPresent());
  EXPECT_EQ(readFile(worldRecoveryPath), worldAsSaved());
  for (int k = 0; k <= recoveryDelay; ++k) {
    game.platform.mouse = {k % 400, 200};
    step();
  }
  EXPECT_EQ(readFile(worldRecoveryPath), worldAsSaved());
}

TEST_F(Recovery, EditsTakenBackToTheSavedWorldRemoveTheFiles) {
  paintCell();
  step(recoveryDelay);
  ASSERT_TRUE(recoveryFilesPresent());
  press({key::LeftControl, key::Z});
  EXPECT_TRUE(noRecoveryFiles());
  // Moving the figure is no edit.
  step(2 * recoveryDelay);
  EXPECT_TRUE(noRecoveryFiles());
}

TEST_F(Recovery, ASaveRemovesTheFilesAndHoldingSWritesNone) {
  paintCell();
  step(recoveryDelay);
  ASSERT_TRUE(recoveryFilesPresent());
  CapturedOutput output;
  game.platform.press(key::S);
  for (int k = 0; k < 10; ++k) {
    step();
    ASSERT_TRUE(noRecoveryFiles()) << "step " << k;
  }
  game.platform.release(key::S);
  step(2 * recoveryDelay);
  EXPECT_TRUE(noRecoveryFiles());
  stopEditor(playerX, playerY);
  EXPECT_TRUE(noRecoveryFiles());
}

TEST_F(Recovery, AnExitKeepsUnsavedEditsAtOnce) {
  paintCell();
  stopEditor(900.5, 4900.5);
  ASSERT_TRUE(recoveryFilesPresent());
  EXPECT_EQ(readFile(worldRecoveryPath), worldAsSaved());
  EXPECT_EQ(doubleAt(readFile(objectRecoveryPath), 0), 900.5);
  EXPECT_EQ(doubleAt(readFile(objectRecoveryPath), 8), 4900.5);
}

TEST_F(Recovery, AnExitWithNothingUnsavedLeavesNoFiles) {
  paintCell();
  step(recoveryDelay);
  ASSERT_TRUE(recoveryFilesPresent());
  // Painted back by hand, not by undo: what counts is the world, not the history.
  gameState.editorBrush = Empty;
  game.platform.mouse = {400, 300};
  game.platform.buttons = {mouse::Right};
  step();
  stopEditor(playerX, playerY);
  EXPECT_TRUE(noRecoveryFiles());
}

// The files an earlier run left: a rock at row 301, column 50, memory 4 and the love bird
// moved, and the figure at (1234.5, 4321.5).
void writeEarlierRunsFiles() {
  const TileMap tiles = gameState.tileMap;
  const double memoryX = gameState.memories[4].x;
  const double birdY = gameState.loveBird.y;
  gameState.tileMap[301 * worldSize + 50] = Rock;
  gameState.memories[4].x = 1111.0;
  gameState.loveBird.y = 2222.0;
  writeFile(worldRecoveryPath, worldImageBytes());
  writeFile(objectRecoveryPath, objectFileBytes(1234.5, 4321.5));
  gameState.tileMap = tiles;
  gameState.memories[4].x = memoryX;
  gameState.loveBird.y = birdY;
}

TEST_F(Recovery, AStartWithFilesSaysSoAndLeavesThemUntilCtrlRLoadsThem) {
  writeEarlierRunsFiles();
  const Bytes world = readFile(worldRecoveryPath);
  const Bytes objects = readFile(objectRecoveryPath);
  {
    CapturedOutput output;
    startEditor();
    EXPECT_EQ(output.text(),
              "Unsaved edits found in data/world.tga.recovery and data/objects.recovery: Ctrl+R "
              "loads them\n");
  }
  step(3 * recoveryDelay);
  EXPECT_EQ(cell(301, 50), Empty);
  stopEditor(playerX, playerY);
  EXPECT_EQ(readFile(worldRecoveryPath), world);
  EXPECT_EQ(readFile(objectRecoveryPath), objects);

  // The next start.
  startEditor();
  const Memory memoryBefore = gameState.memories[4];
  const double birdBefore = gameState.loveBird.y;
  gameState.player.x = playerX;
  gameState.player.y = playerY;
  CapturedOutput output;
  press({key::LeftControl, key::R});
  EXPECT_EQ(output.text(),
            "Unsaved edits loaded from data/world.tga.recovery and data/objects.recovery\n");
  EXPECT_EQ(cell(301, 50), Rock);
  EXPECT_EQ(gameState.memories[4].x, 1111.0);
  EXPECT_EQ(gameState.loveBird.y, 2222.0);
  EXPECT_EQ(gameState.player.x, 1234.5);
  EXPECT_EQ(gameState.player.y, 4321.5);

  // Loading is one step of the history.
  press({key::LeftControl, key::Z});
  EXPECT_EQ(cell(301, 50), Empty);
  EXPECT_EQ(gameState.memories[4].x, memoryBefore.x);
  EXPECT_EQ(gameState.loveBird.y, birdBefore);
  // The files stay while there are unsaved edits, and go once there are none.
  press({key::LeftControl, key::Y});
  step(recoveryDelay);
  EXPECT_TRUE(recoveryFilesPresent());
  press({key::LeftControl, key::Z});
  EXPECT_TRUE(noRecoveryFiles());
}

TEST_F(Recovery, ThisRunsEditsReplaceAnEarlierRunsFilesThatWereNotLoaded) {
  writeEarlierRunsFiles();
  startEditor();
  CapturedOutput output;
  paintCell(3);
  step(recoveryDelay);
  EXPECT_EQ(output.text(), "The unsaved edits of an earlier run are replaced by this run's\n");
  EXPECT_EQ(readFile(worldRecoveryPath), worldAsSaved());
  EXPECT_EQ(cell(301, 50), Empty);
  EXPECT_EQ(cell(301, 53), Rock);
}

TEST_F(Recovery, ASaveAlsoRemovesAnEarlierRunsFiles) {
  writeEarlierRunsFiles();
  startEditor();
  CapturedOutput output;
  press({key::S});
  EXPECT_TRUE(noRecoveryFiles());
  press({key::LeftControl, key::R});
  EXPECT_NE(output.text().find("No unsaved edits to load\n"), std::string::npos);
  EXPECT_EQ(cell(301, 50), Empty);
}

TEST_F(Recovery, AFileThatACrashLeftOutKeepsWhatTheEditorHas) {
  writeEarlierRunsFiles();
  fs::remove(objectRecoveryPath);
  startEditor();
  const double memoryX = gameState.memories[4].x;
  gameState.player.x = playerX;
  press({key::LeftControl, key::R});
  EXPECT_EQ(cell(301, 50), Rock);
  EXPECT_EQ(gameState.memories[4].x, memoryX);
  EXPECT_EQ(gameState.player.x, playerX);

  writeEarlierRunsFiles();
  fs::remove(worldRecoveryPath);
  gameState.tileMap.assign(worldSize * worldSize, BlockB);
  startEditor();
  press({key::LeftControl, key::R});
  EXPECT_EQ(cell(301, 50), BlockB) << "a missing world must not empty the world";
  EXPECT_EQ(gameState.memories[4].x, 1111.0);
}

TEST_F(Recovery, AWriteThatFailsIsReportedOnceAndTriedAgain) {
  fs::remove_all("data");
  writeFile("data", Bytes(10, 1));
  CapturedOutput output;
  paintCell();
  step(3 * recoveryDelay);
  EXPECT_EQ(output.text(), "Unsaved edits not kept: data/world.tga.recovery: Not a directory\n");
  fs::remove("data");
  fs::create_directory("data");
  step(recoveryDelay);
  EXPECT_TRUE(recoveryFilesPresent());
}

}  // namespace
