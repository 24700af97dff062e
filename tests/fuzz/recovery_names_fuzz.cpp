// Any file name found in the data folder: it belongs to a recovery pair only when it is one of the
// pair's two names exactly, and every pair's names are known as that pair's. Inputs go up to 64
// bytes, past the longest name a pair has.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/recovery_pair.h"
#include "fuzz_support.h"

namespace {

// A name without its folder.
std::string_view inFolder(const std::string& path) {
  return std::string_view(path).substr(path.find_last_of('/') + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  if (const std::optional<int> pair = recoveryPairOf(name)) {
    require(*pair >= 1, "pairs are counted from 1");
    const RecoveryNames names = recoveryNames(*pair);
    require(inFolder(names.world) == name || inFolder(names.objects) == name,
            "a name belongs to the pair whose name it is");
  }
  // The pair the input's bytes number, from 1 to 2^24.
  int pair = 1;
  for (std::size_t k = 0; k < size && k < 3; ++k) pair += data[k] << (8 * k);
  const RecoveryNames names = recoveryNames(pair);
  require(recoveryPairOf(inFolder(names.world)) == pair, "a pair's world is known as its");
  require(recoveryPairOf(inFolder(names.objects)) == pair, "a pair's object file is known as its");
  return 0;
}
