#include "game/world/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/file_descriptor.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

SaveResult failure(const std::string& path, int error) {
  return {false, path + ": " + std::strerror(error)};
}

// What went wrong with one file, in the words of a failed save: errno, or a reason of our own.
struct Problem {
  std::string path;
  int error = 0;
  std::string reason;

  SaveResult result() const {
    return reason.empty() ? failure(path, error) : SaveResult{false, path + ": " + reason};
  }
};

using Outcome = std::optional<Problem>;

// The new version of a file, or of its backup, written beside it before it is renamed into place.
struct Pending {
  std::string path;     // where it is written
  std::string into;     // the file it replaces
  std::string shownAs;  // the name a failure gives
};

// A file that a save replaces.
struct Target {
  std::string path;  // the file itself, symbolic links followed
  std::string key;   // its absolute path, for what this run remembers about it
  // Whether a plain file is there now, and how it looks.
  bool exists = false;
  struct stat now {};
  // Whether it holds the new bytes already, so that nothing need be written.
  bool unchanged = false;
  // Whether this save keeps the file as it is now as its backup.
  bool keepsBackup = false;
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

std::string folderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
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

// The files this run has replaced already: only the first replacement of each keeps a backup,
// so the backup is the file as it was before this run.
std::set<std::string>& replacedThisRun() {
  static std::set<std::string> keys;
  return keys;
}

// Why something other than a file of this user's stands where a save would write its own.
std::string inTheWay(const struct stat& found) {
  if (S_ISLNK(found.st_mode)) return "a symbolic link is in the way";
  if (S_ISDIR(found.st_mode)) return "a folder is in the way";
  if (!S_ISREG(found.st_mode)) return "a special file is in the way";
  return "another user's file is in the way";
}

// A file of that name that this user may remove and write anew: none, or a plain file of this
// user's, which only a save of this process, or of one before it with the same id, made.
Outcome checkOwnName(const std::string& path) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) != 0)
    return errno == ENOENT ? Outcome{} : Problem{path, errno, {}};
  if (S_ISREG(found.st_mode) && found.st_uid == ::geteuid()) return {};
  return Problem{path, 0, inTheWay(found)};
}

// Finds the file behind path and whether this user may replace it: a plain file or none, which
// the user may write, in a folder the user may write. A rename needs only the folder's
// permission, so the file's own is asked separately, as the user who runs the game (root may
// write any file, though not on a read-only disk).
Outcome findTarget(const std::string& path, const Bytes& bytes, Target& target) {
  if (const int error = followLinks(path, target.path); error != 0) return Problem{path, error, {}};
  target.key = absoluteKey(target.path);
  const bool present = ::stat(target.path.c_str(), &target.now) == 0;
  if (!present && errno != ENOENT) return Problem{path, errno, {}};
  if (present && S_ISDIR(target.now.st_mode)) return Problem{path, EISDIR, {}};
  if (present && !S_ISREG(target.now.st_mode)) return Problem{path, 0, "not a plain file"};
  target.exists = present;
  const auto last = lastWrites().find(target.key);
  target.unchanged = target.exists && last != lastWrites().end() && last->second.bytes == bytes &&
                     looksTheSame(last->second.after, target.now);
  if (target.unchanged) return {};
  if (present && ::access(target.path.c_str(), W_OK) != 0) return Problem{path, errno, {}};
  if (::access(folderOf(target.path).c_str(), W_OK | X_OK) != 0) return Problem{path, errno, {}};
  return checkOwnName(pendingPathFor(target.path));
}

// The backup beside a file: a plain file that the user may write, or none. A link there is not
// followed: a backup goes beside the file it keeps and nowhere else.
Outcome checkBackup(const Target& target) {
  const std::string backup = target.path + ".bak";
  struct stat found {};
  if (::lstat(backup.c_str(), &found) != 0) {
    if (errno != ENOENT) return Problem{backup, errno, {}};
  } else if (!S_ISREG(found.st_mode)) {
    return Problem{backup, 0, inTheWay(found)};
  } else if (::access(backup.c_str(), W_OK) != 0) {
    return Problem{backup, errno, {}};
  }
  return checkOwnName(pendingPathFor(backup));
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

int writeAll(int descriptor, const Bytes& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count < 0 ? errno : EIO;
    written += static_cast<std::size_t>(count);
  }
  return 0;
}

// The new versions this save has made so far, removed again unless the save renames them all.
class PendingFiles {
 public:
  PendingFiles() = default;
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;
  ~PendingFiles() {
    for (const Pending& file : files_) ::unlink(file.path.c_str());
  }

  // Writes bytes to a new file at pending.path, made by this call and no one else: a file of
  // this user's that a save left under that name goes first, and anything put there since makes
  // the write fail. The file is synced to the disk, with the attributes of old where there is one.
  Outcome write(const Pending& pending, const Bytes& bytes, const struct stat* old) {
    if (Outcome problem = checkOwnName(pending.path)) return problem;
    ::unlink(pending.path.c_str());
    // Only the user can read a copy of an existing file until it has that file's permissions.
    FileDescriptor file(::open(pending.path.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               old != nullptr ? 0600 : 0666));
    // Something that another process put there since the name was found free.
    if (!file.open() && errno == EEXIST) return Problem{pending.path, EEXIST, {}};
    if (!file.open()) return Problem{pending.shownAs, errno, {}};
    files_.push_back(pending);
    const auto fail = [&pending](int error) { return Problem{pending.shownAs, error, {}}; };
    if (const int error = writeAll(file.get(), bytes); error != 0) return fail(error);
    if (old != nullptr)
      if (const int error = keepAttributes(file.get(), *old); error != 0) return fail(error);
    if (::fsync(file.get()) != 0) return fail(errno);
    if (const int error = file.close(); error != 0) return fail(error);
    return {};
  }

  // Renames the new version of a file into place; returns 0, or the errno of the failure.
  int renameInto(const std::string& into) {
    const auto file = std::find_if(files_.begin(), files_.end(), [&into](const Pending& pending) {
      return pending.into == into;
    });
    if (file == files_.end()) return ENOENT;
    if (::rename(file->path.c_str(), into.c_str()) != 0) return errno;
    files_.erase(file);
    return 0;
  }

 private:
  std::vector<Pending> files_;
};

// Makes the renames in a folder survive a crash.
void syncFolder(const std::string& folder) {
  const FileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor.open()) ::fsync(descriptor.get());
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
  const std::string name = file.filename().string();
  const std::string prefixes[] = {name + ".tmp-", name + ".bak.tmp-"};
  std::vector<fs::path> stale;
  std::error_code error;
  for (fs::directory_iterator entry(folderOf(path), error), end; !error && entry != end;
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

// Every target checked before anything is written; a target that needs no writing is marked.
Outcome checkTargets(const std::vector<FileContents>& files, Backup backup,
                     std::vector<Target>& targets) {
  targets.resize(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    Target& target = targets[k];
    if (Outcome problem = findTarget(files[k].path, files[k].bytes, target)) return problem;
    target.keepsBackup = backup == Backup::FirstThisRun && !target.unchanged && target.exists &&
                         !replacedThisRun().contains(target.key);
    if (target.keepsBackup)
      if (Outcome problem = checkBackup(target)) return problem;
  }
  return {};
}

// Writes the new version of every file that needs one, then the backups, each synced.
Outcome writePending(const std::vector<FileContents>& files, const std::vector<Target>& targets,
                     PendingFiles& pending) {
  for (std::size_t k = 0; k < files.size(); ++k) {
    const Target& target = targets[k];
    if (target.unchanged) continue;
    removeStaleVersions(target.path);
    const Pending file{pendingPathFor(target.path), target.path, files[k].path};
    if (Outcome problem =
            pending.write(file, files[k].bytes, target.exists ? &target.now : nullptr))
      return problem;
  }
  for (const Target& target : targets) {
    if (!target.keepsBackup) continue;
    const std::string backup = target.path + ".bak";
    const FileStart old = readFileStart(target.path, SIZE_MAX);
    if (old.error != 0) return Problem{target.path, old.error, {}};
    if (Outcome problem =
            pending.write({pendingPathFor(backup), backup, backup}, old.bytes, &target.now))
      return problem;
  }
  return {};
}

// What a save cut between its renames has replaced already, for its failure message.
std::string replacedSoFar(const std::vector<FileContents>& files,
                          const std::vector<Target>& targets, std::size_t before) {
  std::string names;
  for (std::size_t k = 0; k < before; ++k)
    if (!targets[k].unchanged) names += (names.empty() ? "" : ", ") + files[k].path;
  return names.empty() ? "" : "; " + names + " replaced already";
}

}  // namespace

SaveResult replaceFiles(const std::vector<FileContents>& files, Backup backup) {
  std::vector<Target> targets;
  if (const Outcome problem = checkTargets(files, backup, targets)) return problem->result();
  bool anyToWrite = false;
  for (const Target& target : targets) anyToWrite = anyToWrite || !target.unchanged;
  if (!anyToWrite) return {};

  PendingFiles pending;
  if (const Outcome problem = writePending(files, targets, pending)) return problem->result();

  // The backups first: once the first file is replaced, every file's old version is kept.
  for (const Target& target : targets) {
    if (!target.keepsBackup) continue;
    const std::string backupPath = target.path + ".bak";
    if (const int error = pending.renameInto(backupPath); error != 0)
      return failure(backupPath, error);
  }
  std::set<std::string> folders;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const Target& target = targets[k];
    if (target.unchanged) continue;
    if (const int error = pending.renameInto(target.path); error != 0) {
      SaveResult result = failure(files[k].path, error);
      result.message += replacedSoFar(files, targets, k);
      return result;
    }
    if (backup == Backup::FirstThisRun) replacedThisRun().insert(target.key);
    folders.insert(folderOf(target.path));
  }
  for (const std::string& folder : folders) syncFolder(folder);
  for (std::size_t k = 0; k < files.size(); ++k)
    if (!targets[k].unchanged) rememberWrite(targets[k], files[k].bytes);
  return {};
}

// Beside the file, so the final rename never crosses file systems; the process id keeps two
// running programs from writing over each other's half-written files.
std::string pendingPathFor(const std::string& path) {
  return path + ".tmp-" + std::to_string(::getpid());
}
