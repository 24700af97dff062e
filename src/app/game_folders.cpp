/*
 * Prepares and chooses the folder a program runs in, and takes stamps of a folder's files so that
 * two moments can be compared. Preparing the player's folder copies the missing world files first
 * and then links the shared folders; the first failure stops the work and is returned with its
 * path. File system errors come back through error codes instead of exceptions.
 */
#include "app/game_folders.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 2> worldFiles{"world.tga", "objects"};
constexpr std::array<const char*, 2> sharedFolders{"sprites", "sound"};

SaveResult failure(const fs::path& path, const std::error_code& error) {
  return {false, path.string() + ": " + error.message()};
}

// Copies a file through a new file beside the target, renamed into place, so that a copy cut
// short never leaves half a world that a later start would take for the player's own.
SaveResult copyWhole(const fs::path& from, const fs::path& to) {
  std::ifstream in(from, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  // Checked after the read, so that a file that never opened and one that broke off while being
  // read both fail here, before anything is written.
  if (!in.is_open() || in.bad()) return {false, from.string() + ": cannot be read"};
  return replaceFiles({{to.string(), bytes}}, Backup::None);
}

}  // namespace

SaveResult linkShippedFolders(const fs::path& shipped, const fs::path& user) {
  std::error_code error;
  fs::create_directories(user, error);
  if (error) return failure(user, error);
  for (const char* name : sharedFolders) {
    const fs::path link = user / name;
    // Looks at the link itself, not at what it points to, so a link whose target is gone is still
    // recognised as a link and made anew.
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::exists(status) && !fs::is_symlink(status)) continue;
    // Removing a name that does not exist is no error, so the first start and later ones take the
    // same path.
    fs::remove(link, error);
    if (error) return failure(link, error);
    // A relative target would be resolved from the folder the link lies in, not from the working
    // directory, hence the absolute path.
    fs::create_directory_symlink(fs::absolute(shipped / name), link, error);
    if (error) return failure(link, error);
  }
  return {};
}

SaveResult prepareUserFolder(const fs::path& shipped, const fs::path& user) {
  std::error_code error;
  const fs::path data = user / "data";
  fs::create_directories(data, error);
  if (error) return failure(data, error);
  for (const char* name : worldFiles) {
    const fs::path target = data / name;
    // A link counts as present even when its target is missing, so it is left in place and not
    // copied over.
    if (fs::exists(fs::symlink_status(target, error))) continue;
    if (SaveResult copied = copyWhole(shipped / "data" / name, target); !copied.ok) return copied;
  }
  return linkShippedFolders(shipped, user);
}

fs::path playedFolder(const fs::path& shipped, const fs::path& user) {
  std::error_code error;
  // These checks follow links, so a sprites or sound link that leads nowhere makes the shipped
  // folder the one played.
  const bool saved = fs::is_regular_file(user / "data" / "world.tga", error) &&
                     fs::is_directory(user / "sprites", error) &&
                     fs::is_directory(user / "sound", error);
  return saved ? user : shipped;
}

std::vector<FileStamp> stampFiles(const fs::path& folder) {
  std::vector<FileStamp> stamps;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    struct stat status {};
    // A file that vanished since it was listed, or a link without a target, is left out.
    if (::stat(entry->path().c_str(), &status) != 0) continue;
    stamps.push_back({entry->path().filename().string(), static_cast<std::uint64_t>(status.st_ino),
                      static_cast<std::int64_t>(status.st_size),
                      static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                          status.st_mtim.tv_nsec});
  }
  // Directory order is unspecified; sorting by name lets two lists of the same files compare
  // equal.
  std::sort(stamps.begin(), stamps.end(),
            [](const FileStamp& a, const FileStamp& b) { return a.name < b.name; });
  return stamps;
}
