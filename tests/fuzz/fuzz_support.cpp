#include "fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>

void enterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "vornhale-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
  std::filesystem::current_path(pattern);
  std::filesystem::create_directories("data");
  // The readers name every bad data file on the console, which would drown the fuzzer's own lines.
  std::cout.setstate(std::ios::badbit);
  entered = true;
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
