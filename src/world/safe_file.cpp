#include "world/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

SaveResult failure(const std::string& path, int error) {
  return {false, path + ": " + std::strerror(error)};
}

// Writes bytes to a new file and syncs it to the disk. Returns 0, or the errno of the failure.
int writeSynced(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return errno;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      const int error = count < 0 ? errno : EIO;
      ::close(descriptor);
      return error;
    }
    written += static_cast<std::size_t>(count);
  }
  if (::fsync(descriptor) != 0) {
    const int error = errno;
    ::close(descriptor);
    return error;
  }
  return ::close(descriptor) == 0 ? 0 : errno;
}

// Reads a whole file. Returns 0, or the errno of the failure.
int readWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      ::close(descriptor);
      return error;
    }
    if (count == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  ::close(descriptor);
  return 0;
}

// Makes the renames in a folder survive a crash.
void syncFolder(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

// Keeps the file as it was before this run as path + ".bak", replaced whole like any save.
// Returns 0, or the errno of the failure.
int keepBackup(const std::string& path) {
  std::vector<std::uint8_t> old;
  if (const int error = readWhole(path, old); error != 0) return error;
  const std::string backup = path + ".bak";
  const std::string temp = pendingPathFor(backup);
  if (const int error = writeSynced(temp, old); error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  if (::rename(temp.c_str(), backup.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return error;
  }
  return 0;
}

// The files this run has replaced already, by absolute path: only the first replacement of each
// keeps a backup, so the backup is the file as it was before this run.
std::set<std::string>& replacedThisRun() {
  static std::set<std::string> paths;
  return paths;
}

std::string absolutePath(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.lexically_normal().string();
}

void removeTemps(const std::vector<FileContents>& files, std::size_t from) {
  for (std::size_t k = from; k < files.size(); ++k) ::unlink(pendingPathFor(files[k].path).c_str());
}

}  // namespace

SaveResult replaceFiles(const std::vector<FileContents>& files, Backup backup) {
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (const int error = writeSynced(pendingPathFor(files[k].path), files[k].bytes); error != 0) {
      removeTemps(files, 0);
      return failure(files[k].path, error);
    }
  }

  for (const FileContents& file : files) {
    if (backup == Backup::None) break;
    const std::string key = absolutePath(file.path);
    if (replacedThisRun().contains(key)) continue;
    std::error_code ignored;
    if (std::filesystem::is_regular_file(file.path, ignored)) {
      if (const int error = keepBackup(file.path); error != 0) {
        removeTemps(files, 0);
        return failure(file.path + ".bak", error);
      }
    }
    replacedThisRun().insert(key);
  }

  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string& path = files[k].path;
    if (::rename(pendingPathFor(path).c_str(), path.c_str()) != 0) {
      const int error = errno;
      removeTemps(files, k);
      return failure(path, error);
    }
    syncFolder(path);
  }
  return {};
}

// Beside the file, so the final rename never crosses file systems; the process id keeps two
// running programs from writing over each other's half-written files.
std::string pendingPathFor(const std::string& path) {
  return path + ".tmp-" + std::to_string(::getpid());
}
