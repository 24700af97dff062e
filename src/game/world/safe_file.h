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

// Replaces each file whole or not at all: every target is checked before anything is written,
// and every new version is written beside its file and synced before any of them is renamed into
// place, so a failure leaves the old files as they were. Only a crash between two renames leaves
// the files before it replaced and the rest not, each of those with its new version beside it.
//
// - Each target must be a plain file or none, which the user may write, in a folder the user may
//   write: a file the user may not write is not replaced, though its folder may be written, and
//   the save fails with "<path>: Permission denied"; a folder in a file's place fails it with
//   "<path>: Is a directory".
// - A symbolic link is followed: the file it leads to is replaced in its own folder, and the link
//   stays a link. The backup, when one is kept, goes beside that file; a link standing where the
//   backup goes is not followed.
// - New versions and backups are written only into files that the save makes itself. A plain file
//   of this user's under such a name, left by an earlier save, goes first; a link, a folder or
//   another user's file there fails the save with "<name>: a symbolic link is in the way" (or a
//   folder, or another user's file) before anything is written.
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
