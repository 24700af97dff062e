#include "editor/key_help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_keys.h"
#include "editor_fixture.h"
#include "platform/picture_file.h"

namespace {

// The letters drawn, by the height of their line and then from the left.
std::map<int, std::map<int, char>> lettersDrawn(const RecordingRenderer& renderer) {
  std::map<int, std::map<int, char>> letters;
  for (const auto& frame : renderer.frames())
    if (frame.frame < font::characterCount)
      letters[frame.y][frame.x] = static_cast<char>(font::firstCharacter + frame.frame);
  return letters;
}

std::string squeezed(std::string text) {
  std::erase(text, ' ');
  return text;
}

class KeyHelpTest : public EditorTest {
 protected:
  void step(int count = 1) {
    for (int k = 0; k < count; ++k) editorStep(808, 4808, 808.0, 4808.0);
  }
  void pressKey(int key) {
    game.platform.press(key);
    step(3);
    game.platform.release(key);
    step();
  }
  std::vector<RecordingRenderer::Call> overlay() {
    game.renderer.calls.clear();
    drawEditorOverlay();
    return game.renderer.frames();
  }
};

// Hidden at start, so that the frame is the plain one; F12 or '?' shows the keys and hides them
// again, once for each press however long it is held.
TEST_F(KeyHelpTest, F12OrTheQuestionMarkShowAndHideTheKeys) {
  step();
  const auto plain = overlay();
  for (const int key : {key::F12, key::QuestionMark}) {
    SCOPED_TRACE(key);
    game.platform.press(key);
    step(10);
    game.platform.release(key);
    step();
    EXPECT_GT(overlay().size(), plain.size() + 100) << "the keys are not shown";
    pressKey(key);
    const auto hidden = overlay();
    ASSERT_EQ(hidden.size(), plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(hidden[k].frame, plain[k].frame);
  }
}

// Every row of the table shows, in the game's own font: the first half of the table down the
// left half of the view, the rest down the right half, each row's keys and what they do on one
// line, none of it running into the other column or off the view.
TEST(KeyHelp, DrawsEveryKeyOfTheTableInTwoColumnsAlongTheTop) {
  const char* const game = std::getenv("VORNHALE_GAME");
  ASSERT_NE(game, nullptr);
  const std::optional<Image> picture =
      decodePicture((std::filesystem::path(game) / font::picturePath).string());
  ASSERT_TRUE(picture.has_value());
  const std::optional<FontSheet> font = fontFromPicture(*picture);
  ASSERT_TRUE(font.has_value());
  TestGame testGame;
  KeyHelp help;
  help.draw(*font);
  EXPECT_TRUE(testGame.renderer.calls.empty()) << "drawn while hidden";
  help.show(true);
  help.draw(*font);

  const auto letters = lettersDrawn(testGame.renderer);
  const std::size_t count = std::size(editorKeys);
  const std::size_t half = (count + 1) / 2;
  ASSERT_EQ(letters.size(), half);
  std::size_t k = 0;
  for (auto line = letters.rbegin(); line != letters.rend(); ++line, ++k) {
    const std::string left = squeezed(editorKeys[k].keys) + squeezed(editorKeys[k].does);
    const std::string right =
        half + k < count ? squeezed(editorKeys[half + k].keys) + squeezed(editorKeys[half + k].does)
                         : "";
    std::string drawn;
    int leftEnd = 0;
    int rightStart = 400;
    for (const auto& [x, letter] : line->second) {
      if (drawn.size() < left.size())
        leftEnd = x + font->advances[static_cast<std::size_t>(letter - font::firstCharacter)];
      else
        rightStart = std::min(rightStart, x);
      drawn += letter;
    }
    EXPECT_EQ(drawn, left + right);
    EXPECT_LE(leftEnd, 200) << editorKeys[k].does;
    EXPECT_GE(rightStart, 200);
    EXPECT_LE(line->second.rbegin()->first + font::frameWidth, 400);
  }
}

// The README's editor section and the manual page list every key of the table, by the same name,
// as the first words of a row of the README's table of the editor's keys and of a tag of the
// manual page's CONTROLS.
std::filesystem::path sourceFolder() {
  const char* const game = std::getenv("VORNHALE_GAME");
  return game != nullptr ? std::filesystem::path(game).parent_path() : std::filesystem::path();
}

std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first cells of the table of the editor's keys.
std::vector<std::string> readmeKeys(const std::vector<std::string>& readme) {
  std::vector<std::string> keys;
  bool inSection = false;
  for (const std::string& line : readme) {
    if (line.starts_with("The editor (`vornhale-editor`")) inSection = true;
    if (!inSection) continue;
    if (line.starts_with("| ") && !line.starts_with("| Input")) {
      const std::size_t end = line.find(" |", 2);
      keys.push_back(line.substr(2, end - 2));
    } else if (!keys.empty() && !line.starts_with("|")) {
      break;
    }
  }
  return keys;
}

// The tags of the manual page's CONTROLS, as the page shows them: the words of .B and .BR, their
// quotes gone.
std::vector<std::string> manualKeys(const std::vector<std::string>& page) {
  std::vector<std::string> keys;
  bool inControls = false;
  bool tagNext = false;
  for (const std::string& line : page) {
    if (line.starts_with(".SH")) inControls = line == ".SH CONTROLS";
    if (!inControls) continue;
    if (line.starts_with(".TP")) {
      tagNext = true;
      continue;
    }
    if (!tagNext) continue;
    tagNext = false;
    // The macro's arguments, each a word or a quoted text.
    std::vector<std::string> arguments;
    bool quoted = false;
    bool between = true;
    for (const char c : line.substr(line.find(' ') + 1)) {
      if (c == '"') {
        quoted = !quoted;
        if (quoted) arguments.emplace_back();
        between = !quoted;
      } else if (c == ' ' && !quoted) {
        between = true;
      } else if (c != '\\') {  // \- is a plain minus
        if (between) arguments.emplace_back();
        between = false;
        arguments.back() += c;
      }
    }
    // .B sets its words apart; .BR runs its arguments together, in turns of bold and roman.
    std::string tag;
    for (const std::string& argument : arguments)
      tag += (line.starts_with(".B ") && !tag.empty() ? " " : "") + argument;
    keys.push_back(tag);
  }
  return keys;
}

// Whether the keys are the first words of the name, or of one of its parts after a comma, as
// in "arrows: Up, Down, Left, Right" or "Ctrl+Y, Ctrl+Shift+Z".
bool names(const std::string& name, const std::string& keys) {
  for (std::size_t at = 0; at != std::string::npos; at = name.find(", ", at) == std::string::npos
                                                             ? std::string::npos
                                                             : name.find(", ", at) + 2) {
    if (name.compare(at, keys.size(), keys) != 0) continue;
    const std::size_t after = at + keys.size();
    if (after == name.size() || name[after] == ' ' || name[after] == ',' || name[after] == ':')
      return true;
  }
  return false;
}

TEST(EditorKeys, TheReadmeAndTheManualPageListEveryOne) {
  const std::filesystem::path folder = sourceFolder();
  ASSERT_TRUE(std::filesystem::exists(folder / "README.md")) << folder;
  const std::vector<std::string> readme = readmeKeys(linesOf(folder / "README.md"));
  const std::vector<std::string> manual =
      manualKeys(linesOf(folder / "packaging" / "vornhale-editor.6.in"));
  ASSERT_GT(readme.size(), 10u);
  ASSERT_GT(manual.size(), 10u);
  const auto listed = [](const std::vector<std::string>& list, const std::string& keys) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& name) { return names(name, keys); });
  };
  for (const EditorKey& key : editorKeys) {
    EXPECT_TRUE(listed(readme, key.keys)) << key.keys << " is not in the README";
    EXPECT_TRUE(listed(manual, key.keys)) << key.keys << " is not in the manual page";
  }
}

}  // namespace
