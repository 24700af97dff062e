#include "game/world/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "game/world/data_file.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

SaveResult failure(const std::string& path, int error) {
  return {false, path + ": " + std::strerror(error)};
}

// A file that a save replaces.
struct Target {
  std::string path;  // the file itself, symbolic links followed
  std::string key;   // its absolute path, for what this run remembers about it
  // Whether a plain file is there now, and how it looks.
  bool exists = false;
  struct stat now {};
  // Whether it holds the new bytes already, so that nothing need be written.
  bool unchanged = false;
};

// Follows symbolic links from path to the file they lead to, which need not exist yet. Returns
// 0, or the errno of the failure.
int followLinks(const std::string& path, std::string& target) {
  constexpr int mostLinks = 40;  // as many as the system follows in one path
  target = path;
  for (int links = 0; links <= mostLinks; ++links) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(target, error))) return 0;
    const fs::path next = fs::read_symlink(target, error);
    if (error) return error.value();
    target = next.is_absolute() ? next.string() : (fs::path(target).parent_path() / next).string();
  }
  return ELOOP;
}

std::string absoluteKey(const std::string& path) {
  const fs::path file(path);
  std::error_code error;
  const fs::path folder =
      fs::absolute(file.parent_path().empty() ? "." : file.parent_path(), error);
  const fs::path real = error ? folder : fs::weakly_canonical(folder, error);
  return error ? path : (real / file.filename()).string();
}

// What this run last wrote to a file and how the file looked right after. Its identity (device,
// inode), size and both times change with any write or replacement by another program, and the
// change time cannot be set back, so a file that still looks the same still holds those bytes.
struct LastWrite {
  Bytes bytes;
  struct stat after {};
};

std::map<std::string, LastWrite>& lastWrites() {
  static std::map<std::string, LastWrite> writes;
  return writes;
}

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool looksTheSame(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         sameTime(a.st_mtim, b.st_mtim) && sameTime(a.st_ctim, b.st_ctim);
}

void rememberWrite(const Target& target, const Bytes& bytes) {
  struct stat after {};
  if (::stat(target.path.c_str(), &after) == 0)
    lastWrites()[target.key] = {bytes, after};
  else
    lastWrites().erase(target.key);
}

// Finds the file behind path and whether this user may replace it. A rename needs only the
// folder's permission, so the file's own is asked separately, as the user who runs the game
// (root may write any file). Returns 0, or the errno of the failure.
int findTarget(const std::string& path, const Bytes& bytes, Target& target) {
  if (const int error = followLinks(path, target.path); error != 0) return error;
  target.key = absoluteKey(target.path);
  const bool present = ::stat(target.path.c_str(), &target.now) == 0;
  target.exists = present && S_ISREG(target.now.st_mode);
  const auto last = lastWrites().find(target.key);
  target.unchanged = target.exists && last != lastWrites().end() && last->second.bytes == bytes &&
                     looksTheSame(last->second.after, target.now);
  if (present && !target.unchanged && ::access(target.path.c_str(), W_OK) != 0) return errno;
  return 0;
}

// Gives a new version the owner, group and permissions of the file it replaces. Only root may
// give a file to another user; the group is kept where the user belongs to it, and a file system
// that holds no owners or permissions keeps what it can. Returns 0, or the errno of the failure.
int keepAttributes(int descriptor, const struct stat& old) {
  const auto ignorable = [](int error) { return error == EPERM || error == EINVAL; };
  if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
    if (!ignorable(errno)) return errno;
    if (::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) != 0 && !ignorable(errno))
      return errno;
  }
  // After the owner: changing it clears the set-user and set-group bits.
  if (::fchmod(descriptor, old.st_mode & 07777) != 0 && errno != EPERM) return errno;
  return 0;
}

// Writes bytes to a new file and syncs it to the disk, with the attributes of old where there is
// one. Returns 0, or the errno of the failure.
int writeSynced(const std::string& path, const Bytes& bytes, const struct stat* old) {
  // Only the user can read a copy of an existing file until it has that file's permissions.
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, old != nullptr ? 0600 : 0666);
  if (descriptor < 0) return errno;
  const auto fail = [descriptor](int error) {
    ::close(descriptor);
    return error;
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return fail(count < 0 ? errno : EIO);
    written += static_cast<std::size_t>(count);
  }
  if (old != nullptr)
    if (const int error = keepAttributes(descriptor, *old); error != 0) return fail(error);
  if (::fsync(descriptor) != 0) return fail(errno);
  return ::close(descriptor) == 0 ? 0 : errno;
}

// Makes the renames in a folder survive a crash.
void syncFolder(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// Keeps the file as it was before this run as its path + ".bak", replaced whole like any save
// and with the same attributes. Returns 0, or the errno of the failure.
int keepBackup(const Target& target) {
  const FileStart old = readFileStart(target.path, SIZE_MAX);
  if (old.error != 0) return old.error;
  Target backup;
  if (const int error = findTarget(target.path + ".bak", old.bytes, backup); error != 0)
    return error;
  const std::string temp = pendingPathFor(backup.path);
  if (const int error = writeSynced(temp, old.bytes, &target.now); error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  if (::rename(temp.c_str(), backup.path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  return 0;
}

// The files this run has replaced already: only the first replacement of each keeps a backup,
// so the backup is the file as it was before this run.
std::set<std::string>& replacedThisRun() {
  static std::set<std::string> keys;
  return keys;
}

// The process id in the name of a half-written file, written as pendingPathFor writes it.
std::optional<pid_t> pendingWriter(std::string_view digits) {
  if (digits.empty() || digits.front() == '0') return std::nullopt;
  long long pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid > INT_MAX)
    return std::nullopt;
  return static_cast<pid_t>(pid);
}

// Removes what saves of processes that are gone left beside a file: plain files named as
// pendingPathFor names the new versions of the file and of its backup, whose process id belongs
// to no living process. Nothing else is touched.
void removeStaleVersions(const std::string& path) {
  const fs::path file(path);
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const std::string name = file.filename().string();
  const std::string prefixes[] = {name + ".tmp-", name + ".bak.tmp-"};
  std::vector<fs::path> stale;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string entryName = entry->path().filename().string();
    for (const std::string& prefix : prefixes) {
      if (!entryName.starts_with(prefix)) continue;
      const std::optional<pid_t> writer =
          pendingWriter(std::string_view(entryName).substr(prefix.size()));
      // A process of another user that is alive still answers, with EPERM.
      const bool gone =
          writer && *writer != ::getpid() && ::kill(*writer, 0) != 0 && errno == ESRCH;
      std::error_code ignored;
      if (gone && entry->is_regular_file(ignored) && !entry->is_symlink(ignored))
        stale.push_back(entry->path());
    }
  }
  for (const fs::path& leftover : stale) ::unlink(leftover.c_str());
}

void removePending(const std::vector<Target>& targets, std::size_t from) {
  for (std::size_t k = from; k < targets.size(); ++k)
    if (!targets[k].unchanged) ::unlink(pendingPathFor(targets[k].path).c_str());
}

}  // namespace

SaveResult replaceFiles(const std::vector<FileContents>& files, Backup backup) {
  std::vector<Target> targets(files.size());
  bool anyToWrite = false;
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (const int error = findTarget(files[k].path, files[k].bytes, targets[k]); error != 0)
      return failure(files[k].path, error);
    anyToWrite = anyToWrite || !targets[k].unchanged;
  }
  if (!anyToWrite) return {};

  for (const Target& target : targets)
    if (!target.unchanged) removeStaleVersions(target.path);

  for (std::size_t k = 0; k < files.size(); ++k) {
    const Target& target = targets[k];
    if (target.unchanged) continue;
    const int error = writeSynced(pendingPathFor(target.path), files[k].bytes,
                                  target.exists ? &target.now : nullptr);
    if (error != 0) {
      removePending(targets, 0);
      return failure(files[k].path, error);
    }
  }

  for (const Target& target : targets) {
    if (backup == Backup::None) break;
    if (target.unchanged || replacedThisRun().contains(target.key)) continue;
    if (target.exists) {
      if (const int error = keepBackup(target); error != 0) {
        removePending(targets, 0);
        return failure(target.path + ".bak", error);
      }
    }
    replacedThisRun().insert(target.key);
  }

  for (std::size_t k = 0; k < files.size(); ++k) {
    const Target& target = targets[k];
    if (target.unchanged) continue;
    if (::rename(pendingPathFor(target.path).c_str(), target.path.c_str()) != 0) {
      const int error = errno;
      removePending(targets, k);
      return failure(files[k].path, error);
    }
    syncFolder(target.path);
    rememberWrite(target, files[k].bytes);
  }
  return {};
}

// Beside the file, so the final rename never crosses file systems; the process id keeps two
// running programs from writing over each other's half-written files.
std::string pendingPathFor(const std::string& path) {
  return path + ".tmp-" + std::to_string(::getpid());
}
