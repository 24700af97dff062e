#include "world/safe_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "world/world_image.h"
#include "world_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SafeFile : public WorldTest {};

TEST_F(SafeFile, TheFirstSaveKeepsTheWorldAsItWasBeforeThisRun) {
  writeFile("data/world.tga", "the world before");
  ASSERT_TRUE(saveWorldImage().ok);
  EXPECT_EQ(readFile("data/world.tga").size(), 750018u);
  EXPECT_EQ(readFile("data/world.tga.bak"), "the world before");

  setCell(30, 30, Rock);
  const SaveResult second = saveWorldImage();
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(second.message, "");
  const std::string saved = readFile("data/world.tga");
  EXPECT_EQ(static_cast<std::uint8_t>(saved[18 + 3 * (30 * 500 + 30) + 2]), 43);
  EXPECT_EQ(readFile("data/world.tga.bak"), "the world before");
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"world.tga", "world.tga.bak"}));
}

TEST_F(SafeFile, AFirstSaveWithNoOldFileMakesNoBackup) {
  ASSERT_TRUE(saveWorldImage().ok);
  ASSERT_TRUE(saveWorldImage().ok);
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"world.tga"}));
}

TEST_F(SafeFile, AFailedSaveSaysWhyAndLeavesEveryOldFileAsItWas) {
  struct Case {
    const char* name;
    std::string blockedPath;
    std::string expectedMessage;
  };
  // Permissions do not stop a test run as root, so the writes are made impossible instead.
  const Case cases[] = {
      {"folder is a file", "blocker/objects", "blocker/objects: Not a directory"},
      {"folder is missing", "nowhere/objects", "nowhere/objects: No such file or directory"},
      {"new version cannot be written", "data/objects", "data/objects: Is a directory"},
  };
  writeFile("blocker", "a plain file");
  writeFile("data/objects", "old objects");
  fs::create_directory(pendingPathFor("data/objects"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("data/world.tga", "old world");
    const SaveResult result =
        replaceFiles({{"data/world.tga", Bytes{1, 2, 3}}, {c.blockedPath, Bytes{4, 5, 6}}});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.expectedMessage);
    EXPECT_EQ(readFile("data/world.tga"), "old world");
    EXPECT_EQ(readFile("data/objects"), "old objects");
    EXPECT_FALSE(fs::exists(pendingPathFor("data/world.tga")));
    EXPECT_FALSE(fs::exists("data/world.tga.bak"));
  }
}

TEST_F(SafeFile, ASaveIntoAFolderThatCannotBeWrittenReportsTheWorldFile) {
  writeFile("data/world.tga", "old world");
  fs::create_directory(pendingPathFor("data/world.tga"));
  const SaveResult result = saveWorldImage();
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "data/world.tga: Is a directory");
  EXPECT_EQ(readFile("data/world.tga"), "old world");
}

TEST_F(SafeFile, SeveralFilesAreReplacedTogether) {
  writeFile("data/objects", "old objects");
  const SaveResult result =
      replaceFiles({{"data/world.tga", Bytes{'w'}}, {"data/objects", Bytes{'o', 'k'}}});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(readFile("data/world.tga"), "w");
  EXPECT_EQ(readFile("data/objects"), "ok");
  EXPECT_EQ(readFile("data/objects.bak"), "old objects");
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"objects", "objects.bak", "world.tga"}));
}

TEST_F(SafeFile, AReplacementWithoutBackupKeepsNoOldFile) {
  writeFile("data/objects", "old objects");
  const SaveResult result = replaceFiles({{"data/objects", Bytes{'n', 'e', 'w'}}}, Backup::None);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(readFile("data/objects"), "new");
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"objects"}));
}

}  // namespace
