#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first bytes of a file, as many as it has up to a limit.
struct FileStart {
  std::vector<std::uint8_t> bytes;
  // 0, or the errno of the failure to open or read the file; bytes is then empty.
  int error = 0;
};

FileStart readFileStart(const std::string& path, std::size_t limit);

// Tells the console, in one line, what was wrong with a data file the game read and what it did
// instead: "<path>: <problem>".
void reportDataFile(const std::string& path, const std::string& problem);
