#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// Where the letter and digit keys, and the minus and equals keys, sit on the keyboard's layout. The
// window library numbers keys by their place on a US keyboard, but the game names its letter and
// digit keys by what is printed on them: on a German keyboard the key that prints Z is where a US
// keyboard has its Y, on a French one A and Z are where a US keyboard has Q and W. A layout that
// has been told of no key keeps every key at its US place.
class KeyLayout {
 public:
  // Records that the key at a position (numbered as in platform.h) prints the given text without
  // Shift, in UTF-8 as the window library names it. Anything but one ASCII letter, digit, '-' or
  // '=' is ignored. When two keys print the same letter, the one at that letter's US place wins,
  // else the first recorded.
  constexpr void add(int position, std::string_view printed) {
    if (printed.size() != 1) return;
    int character = static_cast<unsigned char>(printed.front());
    // Without Shift a letter key prints its lower case.
    if (character >= 'a' && character <= 'z') character += 'A' - 'a';
    const std::optional<std::size_t> entry = entryOf(character);
    if (!entry) return;
    int& found = found_.at(*entry);
    // The key number of a letter, digit, '-' or '=' is also its place on a US keyboard.
    if (found == 0 || position == character) found = position;
  }

  // The position to read for a key of platform.h: for 'A' to 'Z', '0' to '9', '-' and '=' the
  // key that prints it; every other key is a position already. One that no key prints stays at
  // its US place (a German keyboard prints '=' only with Shift), so a layout without Latin letters
  // (Cyrillic, Greek) still has every key, and so do the digits of a layout whose digit row prints
  // symbols without Shift (French): the key at the US place is the one with that digit on it.
  constexpr int position(int key) const {
    const std::optional<std::size_t> entry = entryOf(key);
    if (!entry) return key;
    const int found = found_.at(*entry);
    return found != 0 ? found : key;
  }

 private:
  static constexpr int letters = 26;
  static constexpr int digits = 10;

  // The entry of found_ for a key number of platform.h: 'A' to 'Z', then '0' to '9', '-', '='.
  static constexpr std::optional<std::size_t> entryOf(int key) {
    if (key >= 'A' && key <= 'Z') return static_cast<std::size_t>(key - 'A');
    if (key >= '0' && key <= '9') return static_cast<std::size_t>(letters + key - '0');
    if (key == '-') return static_cast<std::size_t>(letters + digits);
    if (key == '=') return static_cast<std::size_t>(letters + digits + 1);
    return std::nullopt;
  }

  // The position of each letter, each digit, '-' and '='; 0 where no key prints it.
  std::array<int, letters + digits + 2> found_{};
};

// The positions of the keyboard's main block whose names tell its layout, from the apostrophe to
// the second of the keys some layouts add, as platform.h numbers them.
inline constexpr int firstNamedPosition = 39;
inline constexpr int lastNamedPosition = 162;

// The layout that a keyboard's key names make: printedAt(position) is what the key at a position
// of the main block prints without Shift, in UTF-8 as the window library names it, or null where
// the keyboard has no key there or the key has no name.
template <typename PrintedAt>
KeyLayout layoutOfNames(PrintedAt printedAt) {
  KeyLayout layout;
  for (int position = firstNamedPosition; position <= lastNamedPosition; ++position)
    if (const char* const printed = printedAt(position)) layout.add(position, printed);
  return layout;
}
