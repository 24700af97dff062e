// Any names a keyboard's keys may have, as the window library gives them: the input's bytes split
// at every zero byte, one name for each position of the main block in turn, none where a part is
// empty. A letter, digit, '-' or '=' is then read at the key that prints it, the one at its US
// place first, else the first that does, else at its US place; every other key at its own place.
// Inputs go up to 1 KB: a name of a few bytes for every position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/key_layout.h"

namespace {

// What the key at each position of the main block prints, empty where it has no name.
std::vector<std::string> namesOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> names(lastNamedPosition - firstNamedPosition + 1);
  std::size_t at = 0;
  for (std::string& name : names) {
    while (at < size && data[at] != 0) name += static_cast<char>(data[at++]);
    ++at;
  }
  return names;
}

// The key a layout of these names reads for a letter, digit, '-' or '=', worked out from the names
// alone.
int expectedPosition(const std::vector<std::string>& names, int character) {
  int first = 0;
  for (int position = firstNamedPosition; position <= lastNamedPosition; ++position) {
    const std::string& name = names[static_cast<std::size_t>(position - firstNamedPosition)];
    const bool prints =
        name.size() == 1 && (name[0] == character ||
                             (character >= 'A' && character <= 'Z' && name[0] == character + 32));
    if (!prints) continue;
    if (position == character) return position;
    if (first == 0) first = position;
  }
  return first != 0 ? first : character;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 1024);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> names = namesOf(data, size);
  const KeyLayout layout = layoutOfNames([&names](int position) -> const char* {
    const std::string& name = names[static_cast<std::size_t>(position - firstNamedPosition)];
    return name.empty() ? nullptr : name.c_str();
  });
  for (int key = 0; key < 512; ++key) {
    const bool printed =
        (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == '-' || key == '=';
    require(layout.position(key) == (printed ? expectedPosition(names, key) : key),
            "each key is read where the names put it");
  }
  return 0;
}
