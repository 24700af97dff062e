#include "platform/key_layout.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "case_name.h"
#include "keyboard_layouts.h"
#include "platform/platform.h"

namespace {

// The keys that the game names by letter or digit.
const std::vector<int> letterKeys{key::A,      key::B,          key::S,          key::Z,
                                  key::Digit0, key::Digit0 + 1, key::Digit0 + 2, key::Digit0 + 3};

// The keys read by their place whatever the layout prints on them.
const std::vector<int> placeKeys{key::Escape, key::Tab, key::Left,   key::Right, key::Up,
                                 key::Down,   key::F1,  key::F1 + 4, key::F1 + 9};

struct RealLayoutCase {
  const char* name;
  std::string_view layout;
  std::map<int, int> moved;  // letter keys read away from their US place, and where
};

std::ostream& operator<<(std::ostream& out, const RealLayoutCase& c) {
  return out << c.name;
}

class RealLayouts : public ::testing::TestWithParam<RealLayoutCase> {};

TEST_P(RealLayouts, ReadTheGameKeysWhereTheyArePrinted) {
  const KeyLayout layout = layouts::learn(GetParam().layout);
  for (const int key : letterKeys) {
    const auto moved = GetParam().moved.find(key);
    EXPECT_EQ(layout.position(key), moved != GetParam().moved.end() ? moved->second : key)
        << "key '" << static_cast<char>(key) << "'";
  }
  for (const int key : placeKeys) EXPECT_EQ(layout.position(key), key) << "key " << key;
}

// Every letter and digit, not only the game's: wherever one key prints it, that key is read;
// where none does, the key at its US place.
TEST_P(RealLayouts, FindEveryLetterAndDigitThatSomeKeyPrints) {
  std::map<int, int> printedAt;
  layouts::forEachKey(GetParam().layout, [&printedAt](int position, std::string_view name) {
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
      printedAt.emplace(std::toupper(static_cast<unsigned char>(name[0])), position);
  });
  const KeyLayout layout = layouts::learn(GetParam().layout);
  for (const auto& [first, last] :
       {std::pair{key::A, key::Z}, std::pair{key::Digit0, key::Digit0 + 9}})
    for (int key = first; key <= last; ++key) {
      const auto printed = printedAt.find(key);
      EXPECT_EQ(layout.position(key), printed != printedAt.end() ? printed->second : key)
          << "key '" << static_cast<char>(key) << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeyLayout, RealLayouts,
    ::testing::Values(
        RealLayoutCase{"us", layouts::us, {}},
        RealLayoutCase{"german: Z where US has Y", layouts::german, {{key::Z, 'Y'}}},
        // The digit row prints symbols, and its keys carry the digits at their US places.
        RealLayoutCase{"french: A and Z where US has Q and W, digits at their places",
                       layouts::french,
                       {{key::A, 'Q'}, {key::Z, 'W'}}},
        RealLayoutCase{"russian: no Latin letter, every key at its US place", layouts::russian, {}},
        RealLayoutCase{"dvorak: S and Z on punctuation keys",
                       layouts::dvorak,
                       {{key::B, 'N'}, {key::S, ';'}, {key::Z, '/'}}}),
    caseName<RealLayoutCase>);

// The zoom keys go by what they print as well; a German keyboard prints '-' where a US one has
// '/', and '=' only with Shift, so '=' stays at its US place.
TEST(KeyLayout, MinusAndEqualsAreReadWhereTheyArePrinted) {
  const struct {
    std::string_view layout;
    int minus;
    int equal;
  } cases[] = {{layouts::us, '-', '='},
               {layouts::german, '/', '='},
               {layouts::french, '6', '='},
               {layouts::dvorak, '\'', ']'}};
  for (const auto& c : cases) {
    const KeyLayout layout = layouts::learn(c.layout);
    EXPECT_EQ(layout.position(key::Minus), c.minus);
    EXPECT_EQ(layout.position(key::Equal), c.equal);
  }
}

struct PrintedCase {
  const char* name;
  std::vector<std::pair<int, std::string_view>> printed;  // in the order the keys are read
  int key;
  int expected;
};

std::ostream& operator<<(std::ostream& out, const PrintedCase& c) {
  return out << c.name;
}

class PrintedKeys : public ::testing::TestWithParam<PrintedCase> {};

TEST_P(PrintedKeys, PlaceTheKey) {
  KeyLayout layout;
  for (const auto& [position, name] : GetParam().printed) layout.add(position, name);
  EXPECT_EQ(layout.position(GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    KeyLayout, PrintedKeys,
    ::testing::Values(
        // Without names (no keyboard extension in the display) the keys stay at their places.
        PrintedCase{"no key named", {}, key::Z, 'Z'},
        PrintedCase{"an upper-case name counts", {{'Y', "Z"}}, key::Z, 'Y'},
        PrintedCase{"a digit printed away from its place", {{'Q', "1"}}, key::Digit0 + 1, 'Q'},
        PrintedCase{"two keys print z: its US place wins when read last",
                    {{'Y', "z"}, {'Z', "z"}},
                    key::Z,
                    'Z'},
        PrintedCase{"two keys print z: its US place wins when read first",
                    {{'Z', "z"}, {'Y', "z"}},
                    key::Z,
                    'Z'},
        PrintedCase{"two keys print z away from its US place: the first read",
                    {{'Y', "z"}, {'W', "z"}},
                    key::Z,
                    'Y'},
        PrintedCase{"two letters are no letter", {{'Y', "zz"}}, key::Z, 'Z'},
        PrintedCase{"a letter with an accent is no Latin letter", {{'Y', "\xC5\xBA"}}, key::Z, 'Z'},
        PrintedCase{"an empty name is nothing", {{'Y', ""}}, key::Z, 'Z'},
        // Its US place may print another letter: a key still jumps, the one at that place.
        PrintedCase{"a letter that no key prints stays at its US place",
                    {{'Z', "y"}, {'Y', "x"}},
                    key::Z,
                    'Z'}),
    caseName<PrintedCase>);

}  // namespace
