#include "app/game_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/world/safe_file.h"
#include "test_game.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that can't be opened reads as empty text, so a comparison with the expected content also
// fails when the file is missing.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A shipped game folder with a world and a picture and a sound, and where the player's own
// folder goes, both inside the test's temporary folder.
class GameFolders : public ::testing::Test {
 protected:
  // The members are ready before this body runs, so the paths can be used here. The user folder is
  // not made: each test decides what the player already has.
  GameFolders() {
    writeFile(shipped / "data/world.tga", "the shipped world");
    writeFile(shipped / "data/objects", "the shipped objects");
    writeFile(shipped / "sprites/guy.tga", "a picture");
    writeFile(shipped / "sound/step.ogg", "a sound");
  }

  // Must be declared before the two paths, which are built from its folder while the members are
  // initialised in order.
  TestGame game;
  const fs::path shipped = game.folder / "shipped";
  const fs::path user = game.folder / "user";
};

TEST_F(GameFolders, AFirstStartCopiesTheShippedWorldAndLinksThePicturesAndSounds) {
  const SaveResult prepared = prepareUserFolder(shipped, user);
  ASSERT_TRUE(prepared.ok) << prepared.message;
  EXPECT_EQ(readFile(user / "data/world.tga"), "the shipped world");
  EXPECT_EQ(readFile(user / "data/objects"), "the shipped objects");
  // Copies, not links: saving must never write into the shipped folder.
  EXPECT_FALSE(fs::is_symlink(user / "data/world.tga"));
  EXPECT_EQ(namesIn(user / "data"), (std::vector<std::string>{"objects", "world.tga"}));
  EXPECT_TRUE(fs::is_symlink(user / "sprites"));
  EXPECT_EQ(readFile(user / "sprites/guy.tga"), "a picture");
  EXPECT_EQ(readFile(user / "sound/step.ogg"), "a sound");
  EXPECT_EQ(playedFolder(shipped, user), user);
}

// Each file is judged alone: with only world.tga saved, objects is still filled in from the
// shipped folder, and a second start leaves both as the player saved them.
TEST_F(GameFolders, ASavedWorldIsNeverReplacedAndAMissingFileIsCopied) {
  writeFile(user / "data/world.tga", "the player's world");
  ASSERT_TRUE(prepareUserFolder(shipped, user).ok);
  EXPECT_EQ(readFile(user / "data/world.tga"), "the player's world");
  EXPECT_EQ(readFile(user / "data/objects"), "the shipped objects");

  writeFile(user / "data/objects", "the player's objects");
  ASSERT_TRUE(prepareUserFolder(shipped, user).ok);
  EXPECT_EQ(readFile(user / "data/world.tga"), "the player's world");
  EXPECT_EQ(readFile(user / "data/objects"), "the player's objects");
}

TEST_F(GameFolders, ALinkToElsewhereIsMadeAnewAndARealFolderIsLeftAlone) {
  writeFile(game.folder / "elsewhere/guy.tga", "another picture");
  fs::create_directories(user);
  // The old link leads to a readable guy.tga as well, so only the content can show which folder is
  // reached afterwards.
  fs::create_directory_symlink(game.folder / "elsewhere", user / "sprites");
  writeFile(user / "sound/step.ogg", "the player's own sound");
  ASSERT_TRUE(prepareUserFolder(shipped, user).ok);
  EXPECT_EQ(readFile(user / "sprites/guy.tga"), "a picture");
  EXPECT_FALSE(fs::is_symlink(user / "sound"));
  EXPECT_EQ(readFile(user / "sound/step.ogg"), "the player's own sound");
}

TEST_F(GameFolders, AFailureSaysWhichFileAndLeavesNoPartOfAWorld) {
  fs::remove(shipped / "data/objects");
  const SaveResult missing = prepareUserFolder(shipped, user);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find((shipped / "data/objects").string()), std::string::npos)
      << missing.message;
  // The file that could be copied stays; no empty or half-written objects file may remain beside
  // it.
  EXPECT_EQ(namesIn(user / "data"), (std::vector<std::string>{"world.tga"}));

  // A file where the player's folder would go.
  writeFile(game.folder / "taken", "not a folder");
  const SaveResult blocked = prepareUserFolder(shipped, game.folder / "taken");
  EXPECT_FALSE(blocked.ok);
  EXPECT_NE(blocked.message.find("taken"), std::string::npos) << blocked.message;
}

TEST_F(GameFolders, TheGamePlaysThePlayersFolderOnlyWhenItHoldsAWorldAndReachesThePictures) {
  struct Case {
    const char* name;
    bool world;
    bool objects;
    bool links;
    bool playsUser;
  };
  // The objects file makes no difference: a world without it is played, and objects alone is not.
  const Case cases[] = {
      {"nothing there", false, false, false, false},
      {"a saved world with its links", true, false, true, true},
      {"a saved world and objects with its links", true, true, true, true},
      {"objects but no world", false, true, true, false},
      {"a world without the pictures and sounds", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all takes away the links themselves without following them, so the shipped folder
    // outlives each case.
    fs::remove_all(user);
    fs::create_directories(user / "data");
    if (c.world) writeFile(user / "data/world.tga", "w");
    if (c.objects) writeFile(user / "data/objects", "o");
    if (c.links) {
      fs::create_directory_symlink(shipped / "sprites", user / "sprites");
      fs::create_directory_symlink(shipped / "sound", user / "sound");
    }
    EXPECT_EQ(playedFolder(shipped, user), c.playsUser ? user : shipped);
  }
}

// The browser keeps only the player's data folder; the links come back at each start.
TEST_F(GameFolders, AKeptDataFolderIsPlayedOnceThePicturesAndSoundsAreLinkedAgain) {
  writeFile(user / "data/world.tga", "the player's world");
  EXPECT_EQ(playedFolder(shipped, user), shipped);
  ASSERT_TRUE(linkShippedFolders(shipped, user).ok);
  EXPECT_EQ(playedFolder(shipped, user), user);
  EXPECT_EQ(readFile(user / "sound/step.ogg"), "a sound");
  // Linking fills in no world files: objects stays missing, and the folder is played all the same.
  EXPECT_EQ(namesIn(user / "data"), (std::vector<std::string>{"world.tga"}));
}

TEST_F(GameFolders, TheStampOfAFolderChangesWithEveryWriteAndOnlyThen) {
  const fs::path data = game.folder / "data";
  EXPECT_TRUE(stampFiles(game.folder / "no such folder").empty());
  writeFile(data / "world.tga", "a world");
  const std::vector<FileStamp> first = stampFiles(data);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].name, "world.tga");
  EXPECT_EQ(stampFiles(data), first);

  // A save of the very same bytes replaces the file all the same.
  ASSERT_TRUE(replaceFiles({{(data / "world.tga").string(), {'a', ' ', 'w', 'o', 'r', 'l', 'd'}}},
                           Backup::None)
                  .ok);
  // Name and size are the same as before, so the stamp has to hold something that tells one write
  // from another.
  const std::vector<FileStamp> resaved = stampFiles(data);
  EXPECT_NE(resaved, first);

  writeFile(data / "objects", "objects");
  const std::vector<FileStamp> added = stampFiles(data);
  EXPECT_NE(added, resaved);
  fs::remove(data / "objects");
  // Adding and removing a neighbour leaves the stamp of world.tga alone.
  EXPECT_EQ(stampFiles(data), resaved);
}

}  // namespace
