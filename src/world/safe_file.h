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
SaveResult replaceFiles(const std::vector<FileContents>& files,
                        Backup backup = Backup::FirstThisRun);

// Where this process writes the new version of a file before renaming it into place.
std::string pendingPathFor(const std::string& path);
