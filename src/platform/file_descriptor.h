#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

// An open file descriptor that closes itself when it goes, so that no path out of a function
// leaves one open. It moves; it is never copied, so one owner closes each descriptor once.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes over a descriptor that open, pipe or the like returned; a negative one owns nothing.
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return descriptor_; }
  bool open() const { return descriptor_ >= 0; }

  // Gives the descriptor up without closing it, for a caller that hands it on.
  int release() { return std::exchange(descriptor_, -1); }

  // Closes the descriptor held, if any, and holds the one given.
  void reset(int descriptor = -1) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
  }

  // Closes now and returns 0, or the errno of the failure: some file systems report a write that
  // failed only when the file is closed.
  int close() {
    if (descriptor_ < 0) return 0;
    const int result = ::close(std::exchange(descriptor_, -1));
    return result == 0 ? 0 : errno;
  }

 private:
  int descriptor_ = -1;
};
