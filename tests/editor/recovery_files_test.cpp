#include "editor/recovery_files.h"

#include <gtest/gtest.h>

#include <chrono>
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

// A file that cannot be opened reads as no bytes, so a comparison means little unless the file is
// known to exist.
Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Not the opposite of noRecoveryFiles(): with just one of the two files on disk both return false,
// so half a pair fails whichever of them a test expects.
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

  // The keys go down together and come up together, one step each, so that Ctrl+Z counts as one
  // press of a combination.
  void press(const std::vector<int>& keys) {
    for (const int key : keys) game.platform.press(key);
    step();
    for (const int key : keys) game.platform.release(key);
    step();
  }

  // One click of the left button with the pointer over row 301, column 50 + k.
  void paintCell(int k = 0) {
    gameState.editorBrush = Rock;
    // At two pixels a unit, 32 pixels are one 16-unit column: k = 3 puts the pointer at x = 496,
    // over column 53.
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
  // Pins the delay to the step: counted from the step that painted, the files are still absent
  // after recoveryDelay - 1 steps and there after one more.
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
  // The first pass paints and the other recoveryDelay passes let the delay run out. The button
  // stays down throughout, so the files cannot be waiting for the stroke to end.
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
  // The removal does not wait for the delay: it has happened by the end of the two steps that
  // press() takes.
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
  // S stays down for ten steps and the files are looked for after each, so one written again by a
  // held key shows up with its step number.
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
  // No step lies between painting and exit, so the delay has not run out and the exit itself has
  // to write the files. The position differs from playerX and playerY to show that the one given
  // to stopEditor is stored, x at byte 0 and y at byte 8.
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

// The files an earlier run left: a rock at row 301, column 50 + k, memory 4 and the love bird
// moved, and the figure at (1234.5, 4321.5); under the first names, or another pair's.
void writeEarlierRunsFiles(int k = 0, const RecoveryNames& names = recoveryNames(1)) {
  const TileMap tiles = gameState.tileMap;
  const double memoryX = gameState.memories[4].x;
  const double birdY = gameState.loveBird.y;
  gameState.tileMap[301 * worldSize + 50 + k] = Rock;
  gameState.memories[4].x = 1111.0;
  gameState.loveBird.y = 2222.0;
  writeFile(names.world, worldImageBytes());
  writeFile(names.objects, objectFileBytes(1234.5, 4321.5));
  gameState.tileMap = tiles;
  gameState.memories[4].x = memoryX;
  gameState.loveBird.y = birdY;
}

// Cuts a file short, or lengthens it with zeros.
void resizeFile(const char* path, std::size_t size) {
  Bytes bytes = readFile(path);
  bytes.resize(size);
  writeFile(path, bytes);
}

bool present(const RecoveryNames& names) {
  return fs::exists(names.world) && fs::exists(names.objects);
}

bool absent(const RecoveryNames& names) {
  return !fs::exists(names.world) && !fs::exists(names.objects);
}

constexpr const char* foundLine =
    "Unsaved edits found in data/world.tga.recovery and data/objects.recovery: Ctrl+R loads "
    "them, Ctrl+Shift+R twice discards them\n";
constexpr const char* ownElsewhereLine =
    "This run keeps its unsaved edits in data/world.tga.recovery-2 and "
    "data/objects.recovery-2\n";

TEST_F(Recovery, AStartWithFilesSaysSoAndLeavesThemUntilCtrlRLoadsThem) {
  writeEarlierRunsFiles();
  const Bytes world = readFile(worldRecoveryPath);
  const Bytes objects = readFile(objectRecoveryPath);
  {
    CapturedOutput output;
    startEditor();
    EXPECT_EQ(output.text(), std::string(foundLine) + ownElsewhereLine);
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

  // Loading is one step of the history. Taken back, the world is the saved one again, and the
  // earlier run's files are still the only copy of its edits: they stay.
  press({key::LeftControl, key::Z});
  EXPECT_EQ(cell(301, 50), Empty);
  EXPECT_EQ(gameState.memories[4].x, memoryBefore.x);
  EXPECT_EQ(gameState.loveBird.y, birdBefore);
  step(2 * recoveryDelay);
  EXPECT_EQ(readFile(worldRecoveryPath), world);
  EXPECT_EQ(readFile(objectRecoveryPath), objects);
  EXPECT_TRUE(absent(recoveryNames(2)));
  // Made again, they are unsaved edits of this run too, kept in its own pair.
  press({key::LeftControl, key::Y});
  step(recoveryDelay);
  EXPECT_TRUE(present(recoveryNames(2)));
  EXPECT_EQ(readFile(worldRecoveryPath), world);
  // Saved, the world holds them: both pairs go.
  press({key::S});
  EXPECT_TRUE(noRecoveryFiles());
  EXPECT_TRUE(absent(recoveryNames(2)));
}

TEST_F(Recovery, NeitherEditsNorASaveTouchAnEarlierRunsFilesThatWereNotLoaded) {
  writeEarlierRunsFiles();
  const Bytes world = readFile(worldRecoveryPath);
  const Bytes objects = readFile(objectRecoveryPath);
  startEditor();
  paintCell(3);
  step(recoveryDelay);
  const RecoveryNames own = recoveryNames(2);
  ASSERT_TRUE(present(own));
  EXPECT_EQ(readFile(own.world), worldAsSaved());
  EXPECT_EQ(cell(301, 50), Empty);
  EXPECT_EQ(cell(301, 53), Rock);
  EXPECT_EQ(readFile(worldRecoveryPath), world);
  EXPECT_EQ(readFile(objectRecoveryPath), objects);

  CapturedOutput output;
  press({key::S});
  EXPECT_TRUE(absent(own));
  EXPECT_EQ(readFile(worldRecoveryPath), world);
  EXPECT_EQ(readFile(objectRecoveryPath), objects);
  stopEditor(playerX, playerY);
  EXPECT_EQ(readFile(worldRecoveryPath), world);
  // Every start names them until they are loaded or discarded.
  startEditor();
  EXPECT_NE(output.text().find(foundLine), std::string::npos) << output.text();
  press({key::LeftControl, key::R});
  EXPECT_EQ(cell(301, 50), Rock);
}

TEST_F(Recovery, CtrlRLoadsOnlyAWholePairInTheGamesOwnLayout) {
  struct Case {
    const char* name;
    void (*damage)();
    std::string problem;
    std::string brief;  // for the status line
  };
  const Case cases[] = {
      {"a world cut short", [] { resizeFile(worldRecoveryPath, 1000); },
       "data/world.tga.recovery has 1000 of 750018 bytes", "world.tga.recovery is cut short"},
      {"a world one byte longer", [] { resizeFile(worldRecoveryPath, 750019); },
       "data/world.tga.recovery has more than 750018 bytes", "world.tga.recovery is too long"},
      {"a world with its first row at the top",
       [] {
         Bytes bytes = readFile(worldRecoveryPath);
         bytes[17] = 0x20;
         writeFile(worldRecoveryPath, bytes);
       },
       "data/world.tga.recovery is not in the game's own layout",
       "world.tga.recovery is not the editor's"},
      {"a pixel of no tile's colour",
       [] {
         Bytes bytes = readFile(worldRecoveryPath);
         bytes[18 + 3 * 1234] = 1;
         writeFile(worldRecoveryPath, bytes);
       },
       "data/world.tga.recovery is not in the game's own layout",
       "world.tga.recovery is not the editor's"},
      {"an object file cut short", [] { resizeFile(objectRecoveryPath, 191); },
       "data/objects.recovery has 191 of 192 bytes", "objects.recovery is cut short"},
      {"an object file one byte longer", [] { resizeFile(objectRecoveryPath, 193); },
       "data/objects.recovery has more than 192 bytes", "objects.recovery is too long"},
      {"no world", [] { fs::remove(worldRecoveryPath); }, "data/world.tga.recovery is missing",
       "world.tga.recovery is missing"},
      {"no object file", [] { fs::remove(objectRecoveryPath); }, "data/objects.recovery is missing",
       "objects.recovery is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("data");
    fs::create_directory("data");
    writeEarlierRunsFiles();
    c.damage();
    const auto filesBefore = [] {
      std::vector<Bytes> files;
      for (const char* path : {worldRecoveryPath, objectRecoveryPath})
        files.push_back(fs::exists(path) ? readFile(path) : Bytes{});
      return files;
    };
    const std::vector<Bytes> before = filesBefore();
    const RecoveryRead read = readRecoveryFiles(recoveryNames(1));
    EXPECT_FALSE(read.edits);
    EXPECT_EQ(read.problem, c.problem);
    EXPECT_EQ(read.brief, c.brief);
    gameState.tileMap.assign(worldSize * worldSize, BlockB);
    {
      CapturedOutput quiet;
      startEditor();
    }
    const double memoryX = gameState.memories[4].x;
    gameState.player.x = playerX;
    CapturedOutput output;
    press({key::LeftControl, key::R});
    EXPECT_EQ(output.text(),
              "Unsaved edits not loaded: " + c.problem + "; the files are left as they are\n");
    EXPECT_EQ(gameState.tileMap, TileMap(worldSize * worldSize, BlockB));
    EXPECT_EQ(gameState.memories[4].x, memoryX);
    EXPECT_EQ(gameState.player.x, playerX);
    // Nothing was edited, so nothing is written over them later either.
    step(2 * recoveryDelay);
    stopEditor(playerX, playerY);
    EXPECT_EQ(filesBefore(), before);
  }
}

TEST_F(Recovery, ASecondCtrlShiftRWithinFiveSecondsDiscardsAnEarlierRunsFiles) {
  writeEarlierRunsFiles();
  startEditor();
  const std::string asking =
      "Ctrl+Shift+R again within five seconds discards the unsaved edits in "
      "data/world.tga.recovery and data/objects.recovery\n";
  CapturedOutput output;
  press({key::LeftControl, key::LeftShift, key::R});
  EXPECT_EQ(output.text(), asking);
  EXPECT_TRUE(recoveryFilesPresent());
  // Too late: it asks again.
  step(discardConfirmSteps);
  press({key::RightControl, key::RightShift, key::R});
  EXPECT_EQ(output.text(), asking + asking);
  EXPECT_TRUE(recoveryFilesPresent());
  press({key::LeftControl, key::RightShift, key::R});
  EXPECT_EQ(output.text(), asking + asking +
                               "Unsaved edits in data/world.tga.recovery and "
                               "data/objects.recovery discarded\n");
  EXPECT_TRUE(noRecoveryFiles());
  press({key::LeftControl, key::R});
  EXPECT_EQ(cell(301, 50), Empty);
  press({key::LeftControl, key::LeftShift, key::R});
  EXPECT_NE(output.text().find("No unsaved edits to load\nNo unsaved edits to discard\n"),
            std::string::npos)
      << output.text();
  startEditor();
  EXPECT_EQ(output.text().find("Unsaved edits found", asking.size()), std::string::npos);
}

TEST_F(Recovery, SeveralEarlierRunsFilesLoadNewestFirst) {
  writeEarlierRunsFiles(0, recoveryNames(1));
  writeEarlierRunsFiles(2, recoveryNames(2));
  const auto anHourAgo = fs::last_write_time(worldRecoveryPath) - std::chrono::hours(1);
  fs::last_write_time(worldRecoveryPath, anHourAgo);
  fs::last_write_time(objectRecoveryPath, anHourAgo);
  {
    CapturedOutput output;
    startEditor();
    EXPECT_EQ(output.text(),
              "Unsaved edits found in data/world.tga.recovery-2 and data/objects.recovery-2: "
              "Ctrl+R loads them, Ctrl+Shift+R twice discards them\n"
              "Older unsaved edits found in data/world.tga.recovery and data/objects.recovery\n"
              "This run keeps its unsaved edits in data/world.tga.recovery-3 and "
              "data/objects.recovery-3\n");
  }
  press({key::LeftControl, key::R});
  EXPECT_EQ(cell(301, 52), Rock);
  EXPECT_EQ(cell(301, 50), Empty);
  press({key::LeftControl, key::R});
  EXPECT_EQ(cell(301, 50), Rock);
  EXPECT_EQ(cell(301, 52), Empty);
  // The save holds the edits loaded last; the others stay for a later run, however often it
  // saves.
  CapturedOutput output;
  press({key::S});
  press({key::S});
  EXPECT_TRUE(noRecoveryFiles());
  EXPECT_TRUE(present(recoveryNames(2)));
  EXPECT_TRUE(absent(recoveryNames(3)));
  // With the last loading taken back, the world holds the first pair's edits: a save takes it.
  press({key::LeftControl, key::Z});
  EXPECT_EQ(cell(301, 52), Rock);
  press({key::S});
  EXPECT_TRUE(absent(recoveryNames(2)));
}

TEST_F(Recovery, ALoadedPairGoesAtExitOnlyWhenThisRunsOwnHoldsItsEdits) {
  const double memoryX = gameState.memories[4].x;
  const double birdY = gameState.loveBird.y;
  for (const bool takenBack : {false, true}) {
    SCOPED_TRACE(takenBack ? "loading taken back" : "loaded");
    fs::remove_all("data");
    fs::create_directory("data");
    gameState.tileMap.assign(worldSize * worldSize, Empty);
    gameState.memories[4].x = memoryX;
    gameState.loveBird.y = birdY;
    writeEarlierRunsFiles();
    const Bytes world = readFile(worldRecoveryPath);
    startEditor();
    press({key::LeftControl, key::R});
    ASSERT_EQ(cell(301, 50), Rock);
    if (takenBack) press({key::LeftControl, key::Z});
    stopEditor(playerX, playerY);
    if (takenBack) {
      EXPECT_EQ(readFile(worldRecoveryPath), world);
      EXPECT_TRUE(absent(recoveryNames(2)));
    } else {
      EXPECT_TRUE(noRecoveryFiles());
      ASSERT_TRUE(present(recoveryNames(2)));
      EXPECT_EQ(readFile(recoveryNames(2).world), world);
    }
  }
}

// A crash between a save's two renames leaves the new world beside the old object file: the
// recovery files, written before the save, hold the whole state that it was saving.
TEST_F(Recovery, ASaveWritesTheRecoveryFilesFirstSoThatCtrlRMendsACutSave) {
  writeFile(objectFilePath, objectFileBytes(808.0, 4808.0));
  const Bytes oldObjects = readFile(objectFilePath);
  paintCell();
  gameState.memories[2].x = 3333.0;
  // Saved at once, long before the recovery files are due.
  fs::rename(objectFilePath, "data/aside");
  fs::create_directory(objectFilePath);
  {
    CapturedOutput output;
    press({key::S});
    EXPECT_EQ(output.text(), "SAVING MAP...FAILED: data/objects: Is a directory\n");
  }
  ASSERT_TRUE(recoveryFilesPresent());
  EXPECT_EQ(readFile(worldRecoveryPath), worldAsSaved());
  EXPECT_EQ(readFile(objectRecoveryPath), objectFileBytes(playerX, playerY));

  // What a crash between the renames would have left.
  fs::remove(objectFilePath);
  fs::rename("data/aside", objectFilePath);
  writeFile(worldImagePath, readFile(worldRecoveryPath));
  const TileMap edited = gameState.tileMap;
  gameState.tileMap.assign(worldSize * worldSize, Empty);
  gameState.memories[2].x = 0.0;
  {
    CapturedOutput output;
    startEditor();
  }
  press({key::LeftControl, key::R});
  EXPECT_EQ(gameState.tileMap, edited);
  CapturedOutput output;
  press({key::S});
  EXPECT_EQ(readFile(worldImagePath), worldAsSaved());
  const Bytes objects = readFile(objectFilePath);
  EXPECT_NE(objects, oldObjects);
  EXPECT_EQ(doubleAt(objects, 32 + 16 * 2), 3333.0);
  EXPECT_TRUE(noRecoveryFiles());
}

TEST_F(Recovery, AWriteThatFailsIsReportedOnceAndTriedAgain) {
  fs::remove_all("data");
  // A plain file named data makes the paths below it fail with "Not a directory".
  writeFile("data", Bytes(10, 1));
  CapturedOutput output;
  paintCell();
  step(3 * recoveryDelay);
  EXPECT_EQ(output.text(), "Unsaved edits not kept: data/world.tga.recovery: Not a directory\n");
  fs::remove("data");
  fs::create_directory("data");
  // No new edit is made here: the earlier one is still owed a write and gets it within one delay
  // of the directory's return.
  step(recoveryDelay);
  EXPECT_TRUE(recoveryFilesPresent());
}

}  // namespace
