#include "game/world/safe_file.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/world/world_image.h"
#include "world_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Opening truncates an existing file in place, so it keeps its inode and mode; the tests on
// outside changes rely on that.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because a folder is listed in no fixed order. Folders and links are included, so
// leftovers of any kind show up in a comparison.
std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Follows links, so for a link it describes the target. If the call fails, the test is marked as
// failed and a zeroed status is returned.
struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status;
}

// The mask drops the file type and keeps the permission bits with set-user-id, set-group-id and
// sticky.
mode_t modeOf(const std::string& path) {
  return statusOf(path).st_mode & 07777;
}

// Runs a save in a child process as a user who is not root, since root may write any file: the
// test folder is given to that user first. Returns the save's message, or "saved".
std::string saveAsUser(const std::vector<FileContents>& files) {
  // The child works on a copy of the memory, so its message has to come back through a pipe.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    // Without root there is nothing to give up, and the child saves as the current user.
    if (::geteuid() == 0) {
      constexpr uid_t nobody = 65534;
      for (const auto& entry : fs::recursive_directory_iterator("."))
        if (::lchown(entry.path().c_str(), nobody, nobody) != 0) ::_exit(2);
      // The order counts: once setuid() has given up root, the process may no longer change
      // owners, groups or its group id.
      if (::chown(".", nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 ||
          ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
        ::_exit(2);
    }
    // Whatever this save remembers about files stays in the child and is lost with it; the parent
    // sees only the files.
    const SaveResult result = replaceFiles(files);
    const std::string message = result.ok ? "saved" : result.message;
    // The child leaves through _exit, so it runs no more tests and does not flush output buffers
    // copied from the parent.
    const bool sent = ::write(pipeEnds[1], message.data(), message.size()) ==
                      static_cast<ssize_t>(message.size());
    ::_exit(sent ? 0 : 3);
  }
  ::close(pipeEnds[1]);
  std::string message;
  char buffer[256];
  // The read returns 0 once no write end is open, which is why the parent closes its own copy
  // first; otherwise it would wait forever.
  for (ssize_t count = 0; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<std::size_t>(count));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Status 2 means the change of user failed, 3 that the message was not sent in full.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
  return message;
}

class SafeFile : public WorldTest {};

TEST_F(SafeFile, TheFirstSaveKeepsTheWorldAsItWasBeforeThisRun) {
  writeFile("data/world.tga", "the world before");
  ASSERT_TRUE(saveWorldImage().ok);
  // A header of 18 bytes and three bytes for each of 500 x 500 cells: 18 + 750000.
  EXPECT_EQ(readFile("data/world.tga").size(), 750018u);
  EXPECT_EQ(readFile("data/world.tga.bak"), "the world before");

  setCell(30, 30, Rock);
  const SaveResult second = saveWorldImage();
  EXPECT_TRUE(second.ok);
  EXPECT_EQ(second.message, "");
  const std::string saved = readFile("data/world.tga");
  // Row 30, column 30 is cell 15030, so its three bytes start at 18 + 45090; the third of them, at
  // 45110, is 43 for Rock.
  EXPECT_EQ(static_cast<std::uint8_t>(saved[18 + 3 * (30 * 500 + 30) + 2]), 43);
  // The second save must not back up the first one's output, or the world from before the run
  // would be lost.
  EXPECT_EQ(readFile("data/world.tga.bak"), "the world before");
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"world.tga", "world.tga.bak"}));
}

TEST_F(SafeFile, AFirstSaveWithNoOldFileMakesNoBackup) {
  ASSERT_TRUE(saveWorldImage().ok);
  // By now a file exists, but this run wrote it, so it still earns no backup.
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
      {"a folder stands where the new version goes", "data/objects",
       pendingPathFor("data/objects") + ": a folder is in the way"},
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
  EXPECT_EQ(result.message, pendingPathFor("data/world.tga") + ": a folder is in the way");
  EXPECT_EQ(readFile("data/world.tga"), "old world");
}

// Everything in a folder, a link as where it leads and a folder as what it holds, to show that a
// save changed nothing.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink())
      contents[name] = "link to " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      contents[name] = "folder of " + std::to_string(filesIn(entry.path().string()).size());
    else if (entry.is_regular_file())
      contents[name] = readFile(entry.path().string());
    else
      contents[name] = "special";
  }
  return contents;
}

TEST_F(SafeFile, EveryTargetIsCheckedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::string planted;  // what is put in the way, in data/
    enum { Link, Folder, Fifo, OthersFile } kind;
    std::string expectedMessage;
  };
  const std::string world = "data/world.tga";
  const Case cases[] = {
      {"a folder where the object file goes", "objects", Case::Folder,
       "data/objects: Is a directory"},
      {"a pipe where the object file goes", "objects", Case::Fifo,
       "data/objects: not a plain file"},
      {"a link where the world's new version goes", "world.tga.tmp-" + std::to_string(::getpid()),
       Case::Link, pendingPathFor(world) + ": a symbolic link is in the way"},
      {"a link where the object file's new version goes",
       "objects.tmp-" + std::to_string(::getpid()), Case::Link,
       pendingPathFor("data/objects") + ": a symbolic link is in the way"},
      {"a link where the world's backup goes", "world.tga.bak", Case::Link,
       "data/world.tga.bak: a symbolic link is in the way"},
      {"a link where the backup's new version goes",
       "world.tga.bak.tmp-" + std::to_string(::getpid()), Case::Link,
       pendingPathFor(world + ".bak") + ": a symbolic link is in the way"},
      {"a folder where the world's backup goes", "world.tga.bak", Case::Folder,
       "data/world.tga.bak: a folder is in the way"},
      {"another user's file where the world's new version goes",
       "world.tga.tmp-" + std::to_string(::getpid()), Case::OthersFile,
       pendingPathFor(world) + ": another user's file is in the way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all("data");
    fs::remove_all("elsewhere");
    fs::create_directory("data");
    fs::create_directory("elsewhere");
    writeFile("elsewhere/victim", "not the game's");
    writeFile(world, "old world");
    if (c.planted != "objects") writeFile("data/objects", "old objects");
    const std::string planted = "data/" + c.planted;
    switch (c.kind) {
      case Case::Link:
        fs::create_symlink("../elsewhere/victim", planted);
        break;
      case Case::Folder:
        fs::create_directory(planted);
        break;
      case Case::Fifo:
        ASSERT_EQ(::mkfifo(planted.c_str(), 0644), 0);
        break;
      case Case::OthersFile:
        // Only root can give a file away.
        if (::geteuid() != 0) continue;
        writeFile(planted, "another user's");
        ASSERT_EQ(::chown(planted.c_str(), 4242, 4242), 0);
        break;
    }
    const auto before = folderContents("data");
    const SaveResult result = replaceFiles({{world, Bytes{'w'}}, {"data/objects", Bytes{'o'}}});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.expectedMessage);
    EXPECT_EQ(folderContents("data"), before);
    EXPECT_EQ(readFile("elsewhere/victim"), "not the game's");
    EXPECT_EQ(filesIn("elsewhere"), std::vector<std::string>{"victim"});
  }
}

TEST_F(SafeFile, ANewVersionThatASaveOfThisUserLeftIsWrittenAnew) {
  // A save of an earlier process with the same id, or one of this process cut short.
  writeFile(pendingPathFor("data/world.tga"), "half a save");
  writeFile(pendingPathFor("data/world.tga.bak"), "half a backup");
  writeFile("data/world.tga", "old world");
  ASSERT_TRUE(replaceFiles({{"data/world.tga", Bytes{'n', 'e', 'w'}}}).ok);
  EXPECT_EQ(readFile("data/world.tga"), "new");
  EXPECT_EQ(readFile("data/world.tga.bak"), "old world");
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"world.tga", "world.tga.bak"}));
}

TEST_F(SafeFile, SeveralFilesAreReplacedTogether) {
  writeFile("data/objects", "old objects");
  const SaveResult result =
      replaceFiles({{"data/world.tga", Bytes{'w'}}, {"data/objects", Bytes{'o', 'k'}}});
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(readFile("data/world.tga"), "w");
  EXPECT_EQ(readFile("data/objects"), "ok");
  EXPECT_EQ(readFile("data/objects.bak"), "old objects");
  // The world had no old version, so only the object file gets a backup.
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"objects", "objects.bak", "world.tga"}));
}

TEST_F(SafeFile, AReplacementWithoutBackupKeepsNoOldFile) {
  writeFile("data/objects", "old objects");
  const SaveResult result = replaceFiles({{"data/objects", Bytes{'n', 'e', 'w'}}}, Backup::None);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_EQ(readFile("data/objects"), "new");
  // The listing also shows that no pending file stays behind.
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"objects"}));
}

// A rename needs write permission on the folder, not on the file it replaces, so it would succeed
// on a read-only file. The save has to check the files themselves, the backup included.
TEST_F(SafeFile, AFileTheUserMayNotWriteIsNotReplacedThoughItsFolderMayBe) {
  struct Case {
    const char* name;
    const char* readOnly;
    std::string expectedMessage;
  };
  const Case cases[] = {
      {"the world", "data/world.tga", "data/world.tga: Permission denied"},
      {"the object file beside a writable world", "data/objects",
       "data/objects: Permission denied"},
      {"the backup of the world", "data/world.tga.bak", "data/world.tga.bak: Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from three writable files. They are removed first because the last case
    // left one read-only, which a user other than root could not open for writing.
    for (const char* name : {"data/world.tga", "data/objects", "data/world.tga.bak"}) {
      fs::remove(name);
      writeFile(name, std::string("old ") + name);
      fs::permissions(name, fs::perms(0644));
    }
    fs::permissions(c.readOnly, fs::perms(0444));
    const auto before = filesIn("data");
    // One read-only file must stop the whole save, even if it is just the backup of the world.
    EXPECT_EQ(saveAsUser({{"data/world.tga", Bytes{'w'}}, {"data/objects", Bytes{'o'}}}),
              c.expectedMessage);
    EXPECT_EQ(filesIn("data"), before);
    for (const char* name : {"data/world.tga", "data/objects", "data/world.tga.bak"}) {
      EXPECT_EQ(readFile(name), std::string("old ") + name);
      // The refused save may not loosen the mode of the read-only file either.
      EXPECT_EQ(modeOf(name), std::string(name) == c.readOnly ? 0444u : 0644u) << name;
    }
  }
  // And the same files, all writable, are saved by that user.
  fs::permissions(cases[2].readOnly, fs::perms(0644));
  // The last case left the backup as the one read-only file, so making it writable is enough.
  EXPECT_EQ(saveAsUser({{"data/world.tga", Bytes{'w'}}, {"data/objects", Bytes{'o'}}}), "saved");
  EXPECT_EQ(readFile("data/world.tga"), "w");
}

// A plain rename onto data/world.tga would replace the link itself and leave the real file old.
// The save must find the target first and do its work in the target's folder.
TEST_F(SafeFile, ASymbolicLinkIsWrittenThroughAndStaysALink) {
  struct Case {
    const char* name;
    std::string link;    // what data/world.tga points at
    std::string target;  // the file that the save must replace, from the test folder
    bool targetExists;
  };
  // Relative links are resolved from the folder that holds them, hence the leading ../ in the
  // cases; the absolute one needs the full path.
  const std::string here = fs::current_path().string();
  const Case cases[] = {
      {"relative, into another folder", "../maps-0/world.tga", "maps-0/world.tga", true},
      {"absolute", here + "/maps-1/world.tga", "maps-1/world.tga", true},
      {"to a link in the same folder", "second-link", "maps-2/world.tga", true},
      {"to no file yet", "../maps-3/world.tga", "maps-3/world.tga", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path targetFolder = fs::path(c.target).parent_path();
    fs::create_directory(targetFolder);
    if (c.targetExists) {
      writeFile(c.target, "the old world");
      fs::permissions(c.target, fs::perms(0640));
    }
    fs::remove("data/world.tga");
    fs::remove("data/second-link");
    fs::create_symlink(c.link, "data/world.tga");
    // Made for every case, though only the third goes through it: there world.tga leads to
    // second-link, which leads on to maps-2/world.tga.
    fs::create_symlink("../" + c.target, "data/second-link");

    const SaveResult result = replaceFiles({{"data/world.tga", Bytes{'n', 'e', 'w'}}});
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(fs::is_symlink("data/world.tga"));
    // The text of the link must be unchanged too, so a relative link stays relative.
    EXPECT_EQ(fs::read_symlink("data/world.tga").string(), c.link);
    EXPECT_EQ(readFile(c.target), "new");
    // Neither a backup nor a pending file may turn up beside the link; both belong beside the
    // target.
    EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"second-link", "world.tga"}));
    if (c.targetExists) {
      EXPECT_EQ(modeOf(c.target), 0640u);
      EXPECT_EQ(readFile(c.target + ".bak"), "the old world");
      EXPECT_EQ(filesIn(targetFolder), (std::vector<std::string>{"world.tga", "world.tga.bak"}));
    } else {
      // The link pointed at nothing, so the save creates the target and has no old version to
      // keep.
      EXPECT_EQ(filesIn(targetFolder), (std::vector<std::string>{"world.tga"}));
    }
  }
}

TEST_F(SafeFile, ALoopOfLinksFailsAndLeavesTheLinks) {
  // The two links point at each other, so following them never reaches a file, and the search has
  // to end in an error.
  fs::create_symlink("loop-b", "data/world.tga");
  fs::create_symlink("world.tga", "data/loop-b");
  const SaveResult result = replaceFiles({{"data/world.tga", Bytes{'w'}}});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.message, "data/world.tga: Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink("data/world.tga"));
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"loop-b", "world.tga"}));
}

TEST_F(SafeFile, TheNewVersionKeepsThePermissionsOwnerAndGroupOfTheOld) {
  // Root may give a file to anyone; another user keeps at least its own files' owners.
  const bool root = ::geteuid() == 0;
  // Owner and group differ from each other, so a mix-up of the two would show. Without root the
  // test falls back on its own ids.
  const uid_t owner = root ? 4242 : ::geteuid();
  const gid_t group = root ? 4343 : ::getegid();
  for (const mode_t mode : {0600u, 0640u, 0604u, 0755u, 0664u}) {
    // A file of its own for each, since only a run's first save of a file keeps a backup.
    const std::string path = "data/mode-" + std::to_string(mode);
    SCOPED_TRACE(path);
    writeFile(path, "old file");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    // Twice: the first save keeps a backup, the second replaces the file it wrote.
    for (const char* bytes : {"first", "second"}) {
      // Takes five letters of each word, so "first" and "secon" are written. They differ, so the
      // second save cannot be skipped as already done.
      const SaveResult result = replaceFiles({{path, Bytes(bytes, bytes + 5)}});
      ASSERT_TRUE(result.ok) << result.message;
      const struct stat saved = statusOf(path);
      EXPECT_EQ(saved.st_mode & 07777, mode) << bytes;
      EXPECT_EQ(saved.st_uid, owner) << bytes;
      EXPECT_EQ(saved.st_gid, group) << bytes;
    }
    // Still the file from before the first save, with its mode, although two saves have passed.
    EXPECT_EQ(readFile(path + ".bak"), "old file");
    EXPECT_EQ(modeOf(path + ".bak"), mode);
  }
}

TEST_F(SafeFile, ANewFileGetsTheUsualPermissionsLessTheUmask) {
  // A mask of 022 must give 0644, 027 gives 0640 and 077 gives 0600.
  for (const mode_t mask : {022u, 027u, 077u}) {
    SCOPED_TRACE(mask);
    // The file has to be gone, or the save would carry over the mode of the old one.
    fs::remove("data/objects");
    // The umask belongs to the whole process, so it is put back before the assertion, which could
    // leave the test early.
    const mode_t previous = ::umask(mask);
    const SaveResult result = replaceFiles({{"data/objects", Bytes{'n'}}}, Backup::None);
    ::umask(previous);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(modeOf("data/objects"), 0666u & ~mask);
  }
}

// A save may skip a file when its bytes equal those last written and the file on disk still looks
// as that save left it.
TEST_F(SafeFile, TheBytesThisRunLastWroteAreNotWrittenAgainWhileTheFileIsUnchanged) {
  const Bytes world{'w', '1'};
  const Bytes objects{'o', '1'};
  ASSERT_TRUE(replaceFiles({{"data/world.tga", world}, {"data/objects", objects}}).ok);
  // Every write renames a new file into place, so an unchanged inode shows that none was made.
  const ino_t worldFile = statusOf("data/world.tga").st_ino;
  const ino_t objectFile = statusOf("data/objects").st_ino;
  // With any backups out of the way, the listing below would reveal one made by a repeated save.
  fs::remove("data/world.tga.bak");
  fs::remove("data/objects.bak");

  for (int save = 0; save < 3; ++save) {
    const SaveResult again = replaceFiles({{"data/world.tga", world}, {"data/objects", objects}});
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.message, "");
  }
  EXPECT_EQ(statusOf("data/world.tga").st_ino, worldFile);
  EXPECT_EQ(statusOf("data/objects").st_ino, objectFile);
  EXPECT_EQ(filesIn("data"), (std::vector<std::string>{"objects", "world.tga"}));

  // Only the file whose bytes differ is written.
  ASSERT_TRUE(replaceFiles({{"data/world.tga", world}, {"data/objects", Bytes{'o', '2'}}}).ok);
  EXPECT_EQ(statusOf("data/world.tga").st_ino, worldFile);
  // The new file is made while the old one still exists, so the two cannot share an inode.
  EXPECT_NE(statusOf("data/objects").st_ino, objectFile);
  EXPECT_EQ(readFile("data/objects"), "o2");
  // Bytes written earlier but not last are written again.
  ASSERT_TRUE(replaceFiles({{"data/objects", objects}}).ok);
  // A save that remembered every content it ever wrote, not just the latest, would wrongly leave
  // "o2" here.
  EXPECT_EQ(readFile("data/objects"), "o1");
}

// Gives a file the access and modification times of another one.
void copyTimes(const std::string& path, const struct stat& from) {
  // utimensat() expects the access time first and the modification time second, both to the
  // nanosecond.
  const timespec times[2] = {from.st_atim, from.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(SafeFile, AFileChangedBySomeoneElseIsWrittenAgainWithTheSameBytes) {
  // Each change keeps all but one of what a save compares as it was after the save, so that each
  // one is shown to count (the change time, which cannot be set back, differs too where the clock
  // has moved on).
  struct Case {
    const char* name;
    // Gets the status taken right after the save, so that a change can put those times back.
    void (*change)(const struct stat& saved);
  };
  const Case cases[] = {
      {"removed", [](const struct stat&) { fs::remove("data/world.tga"); }},
      {"replaced by another file of the same size and times",
       [](const struct stat& saved) {
         // "xx" is as long as "w1", so size and times agree and the inode is what gives the other
         // file away.
         writeFile("data/other", "xx");
         copyTimes("data/other", saved);
         fs::rename("data/other", "data/world.tga");
       }},
      {"rewritten in place at another size, the times set back",
       [](const struct stat& saved) {
         // Writing in place keeps the inode, and with the times restored the size is what differs.
         writeFile("data/world.tga", "a longer world");
         copyTimes("data/world.tga", saved);
       }},
      {"rewritten in place at the same size, with an old modification time",
       [](const struct stat&) {
         writeFile("data/world.tga", "xx");
         // Both times become one fixed moment in the past, while inode and size stay the same.
         const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, "data/world.tga", longAgo, 0), 0);
       }},
  };
  const Bytes world{'w', '1'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(replaceFiles({{"data/world.tga", world}}, Backup::None).ok);
    // The status is read before the change runs, so it describes the file just as the save left
    // it.
    c.change(statusOf("data/world.tga"));
    const SaveResult result = replaceFiles({{"data/world.tga", world}}, Backup::None);
    ASSERT_TRUE(result.ok) << result.message;
    // Each change left other contents or no file, so "w1" shows that the save really wrote again.
    EXPECT_EQ(readFile("data/world.tga"), "w1");
  }
}

// A process that stays alive until the object ends.
class LiveProcess {
 public:
  // If the pipe or the fork fails, pid is not positive, so a test has to check it before use.
  LiveProcess() {
    if (::pipe(pipeEnds_) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(pipeEnds_[1]);
      // The child blocks in read() until the parent closes the write end. It closes its own copy
      // first, since that one would keep the pipe open and the read from ending.
      char byte = 0;
      while (::read(pipeEnds_[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(pipeEnds_[0]);
  }
  // The pipe is closed before the wait: the other way round, parent and child would wait for each
  // other.
  ~LiveProcess() {
    ::close(pipeEnds_[1]);
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
  // A copy would close the same pipe end and wait for the same child a second time.
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;

  pid_t pid = -1;

 private:
  int pipeEnds_[2] = {-1, -1};
};

// The id of a process that has ended.
pid_t endedProcess() {
  // Waiting matters: a child that has ended but was not waited for still holds its process id and
  // could pass for alive.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A pending file is named after its target, then .tmp- and the id of the saving process. A save
// may remove it only if that name fits one of its own files exactly and the process is gone.
TEST_F(SafeFile, ASaveRemovesWhatKilledSavesLeftAndNothingElse) {
  const LiveProcess live;
  ASSERT_GT(live.pid, 0);
  const std::string dead = std::to_string(endedProcess());
  const std::string alive = std::to_string(live.pid);
  // The pending file of a backup counts as a leftover as well, not just those of the two saved
  // files.
  const std::vector<std::string> removed = {"world.tga.tmp-" + dead, "world.tga.bak.tmp-" + dead,
                                            "objects.tmp-" + dead};
  // The name with twenty nines is a number too large for 64 bits, so it must not wrap round to
  // some other id.
  std::vector<std::string> kept = {
      "world.tga.tmp-" + alive,       // a save still under way
      "world.tga.tmp-1",              // the first process, alive, of another user here or not
      "world.tga.tmp-" + dead + "x",  // not a process id
      "world.tga.tmp-0" + dead,       // not as a save names its files
      "world.tga.tmp-",
      "world.tga.tmp-99999999999999999999",
      "world.tga.old-" + dead,
      "world.tgax.tmp-" + dead,  // another file's
      "other.tmp-" + dead,
      "notes.txt",
  };
  for (const std::string& name : removed) writeFile("data/" + name, "half a save");
  for (const std::string& name : kept) writeFile("data/" + name, "keep me");
  // Only plain files are removed.
  fs::create_directory("data/world.tga.tmp-" + std::to_string(endedProcess()));
  fs::create_symlink("notes.txt", "data/world.tga.bak.tmp-" + std::to_string(endedProcess()));
  // The folder and the link carry ids that were not stored, so their names are read back from the
  // listing.
  for (const auto& entry : fs::directory_iterator("data")) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() || entry.is_symlink()) kept.push_back(name);
  }

  ASSERT_TRUE(replaceFiles({{"data/world.tga", Bytes{'w'}}, {"data/objects", Bytes{'o'}}}).ok);
  std::vector<std::string> expected = kept;
  // No backups are expected, as neither file existed before this save.
  expected.insert(expected.end(), {"objects", "world.tga"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(filesIn("data"), expected);
  // The listing shows names alone, so the contents of the live process's file are checked as well.
  EXPECT_EQ(readFile("data/world.tga.tmp-" + alive), "keep me");
}

}  // namespace
