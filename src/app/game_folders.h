#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/world/safe_file.h"

// The folder a program of the game runs in: the shipped game folder with its world, pictures and
// sounds, or the player's own folder, where the editor keeps the world it saves beside links to
// the shipped pictures and sounds. A program without launchers (the browser's pages) chooses its
// folder here the way the installed game's launchers do.

// Links the shipped pictures and sounds into the player's own folder, leaving alone a real
// folder the player has put in a link's place. On failure the message says which and why.
SaveResult linkShippedFolders(const std::filesystem::path& shipped,
                              const std::filesystem::path& user);

// Readies the player's own folder for the editor: copies in each file of the shipped world that
// is missing there (a world saved there is never replaced) and links the shipped pictures and
// sounds. On failure the message says which file and why.
SaveResult prepareUserFolder(const std::filesystem::path& shipped,
                             const std::filesystem::path& user);

// The folder the game plays: the player's own once it holds a saved world and reaches the
// pictures and sounds, otherwise the shipped one.
std::filesystem::path playedFolder(const std::filesystem::path& shipped,
                                   const std::filesystem::path& user);

// One file of a folder as it is now. A file written anew, or replaced by another, differs from
// what it was in its node, size or time.
struct FileStamp {
  std::string name;
  std::uint64_t node = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// The files directly in a folder, by name; empty when there is no such folder.
std::vector<FileStamp> stampFiles(const std::filesystem::path& folder);
