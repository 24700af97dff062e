#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The outcome of writing a file; on failure, message says which file and why, for example
// "data/world.tga: Permission denied".
struct SaveResult {
  bool ok = true;
  std::string message;
};

struct FileContents {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// Whether replacing a file keeps the one it replaces.
enum class Backup {
  // The first time a run replaces a file, the old one is kept as path + ".bak".
  FirstThisRun,
  None,
};

// Replaces each file whole or not at all: every new version is written beside its file and
// synced before any of them is renamed into place, so a failure or a crash leaves the old files
// as they were.
//
// - A file the user may not write is not replaced, though its folder may be written: the save
//   fails with "<path>: Permission denied" before anything is written.
// - A symbolic link is followed: the file it leads to is replaced in its own folder, and the link
//   stays a link. The backup, when one is kept, goes beside that file.
// - The new version keeps the old file's permissions, and its owner and group as far as this
//   process may set them. A new file gets 0666 less the umask (0644 under the usual umask 022).
// - A file that still is the one this run last wrote, holding the very bytes asked for now, is
//   left alone: nothing is written, and the save succeeds.
// - Half-written files that saves of processes now gone left beside a file (path + ".tmp-" and
//   a process id, and the same for its backup) are removed before it is written.
SaveResult replaceFiles(const std::vector<FileContents>& files,
                        Backup backup = Backup::FirstThisRun);

// Where this process writes the new version of a file before renaming it into place.
std::string pendingPathFor(const std::string& path);
