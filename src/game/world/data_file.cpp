#include "game/world/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iostream>

#include "platform/file_descriptor.h"

FileStart readFileStart(const std::string& path, std::size_t limit) {
  FileStart file;
  const FileDescriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!descriptor.open()) {
    file.error = errno;
    return file;
  }
  // Room for the whole file at once where its size is known.
  constexpr std::size_t chunk = 65536;
  struct stat info {};
  const bool sized = ::fstat(descriptor.get(), &info) == 0 && S_ISREG(info.st_mode);
  file.bytes.resize(std::min(limit, sized ? static_cast<std::size_t>(info.st_size) : chunk));
  std::size_t have = 0;
  while (have < limit) {
    if (have == file.bytes.size()) file.bytes.resize(std::min(limit, have + chunk));
    const ssize_t count =
        ::read(descriptor.get(), file.bytes.data() + have, file.bytes.size() - have);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      file.error = errno;
      have = 0;
      break;
    }
    if (count == 0) break;
    have += static_cast<std::size_t>(count);
  }
  file.bytes.resize(have);
  return file;
}

void reportDataFile(const std::string& path, const std::string& problem) {
  std::cout << path << ": " << problem << std::endl;
}
