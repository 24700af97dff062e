#include "editor/editor_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/font_layout.h"
#include "editor_fixture.h"

namespace {

struct ReadCase {
  const char* name;
  std::string bytes;
  std::optional<EditorSettings> settings;  // none: damaged
  std::string problem;
};

const EditorSettings defaults;

std::vector<ReadCase> readCases() {
  return {
      {"empty", "", defaults, ""},
      {"as written", "# comment\nstatus-line = shown\nzoom = 1/8\nshading = on\n",
       EditorSettings{true, 3, true}, ""},
      {"spaces, tabs, no spaces, a Windows line end and no last line end",
       "  zoom\t=\t1/32  \r\n\n#x = y\nstatus-line=hidden", EditorSettings{false, 5, false}, ""},
      {"a name from a newer editor is passed over", "grid = dotted\nzoom = 1/2\n",
       EditorSettings{false, 1, false}, ""},
      {"no equals sign", "zoom = 1/2\nstatus-line shown\n", std::nullopt,
       "line 2 is not a setting"},
      {"no name", "= shown\n", std::nullopt, "line 1 is not a setting"},
      {"a zoom there is not", "zoom = 1/3\n", std::nullopt,
       "line 1 gives zoom a value it does not take"},
      {"a word the setting does not take", "\n\nshading = yes\n", std::nullopt,
       "line 3 gives shading a value it does not take"},
      {"set twice", "zoom = 1\nzoom = 1/2\n", std::nullopt, "line 2 sets zoom a second time"},
      {"binary", std::string("\x7f\x45\x4c\x46\x02\x01\x00\x00", 8), std::nullopt,
       "line 1 is not a setting"},
      {"too long", "# " + std::string(largestSettingsFile, 'x') + "\n", std::nullopt,
       "longer than 4096 bytes"},
  };
}

TEST(EditorSettings, ReadsWholeFilesAndSaysWhatIsWrongWithDamagedOnes) {
  for (const ReadCase& c : readCases()) {
    const SettingsRead read = readSettings(c.bytes);
    EXPECT_EQ(read.settings, c.settings) << c.name;
    EXPECT_EQ(read.problem, c.problem) << c.name;
  }
}

TEST(EditorSettings, WhatIsWrittenReadsBackAsItWas) {
  for (const bool shown : {false, true})
    for (int zoom = nearestZoom; zoom <= farthestZoom; ++zoom)
      for (const bool shaded : {false, true})
        for (const bool help : {false, true}) {
          const EditorSettings settings{shown, zoom, shaded, help};
          const SettingsRead read = readSettings(settingsText(settings));
          EXPECT_EQ(read.settings, settings) << settingsText(settings);
        }
}

// Sets an environment variable, or unsets it, for its life.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* const old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Variable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(EditorSettings, LiveInTheConfigFolderThatTheEnvironmentNames) {
  const struct {
    const char* config = nullptr;
    const char* home = nullptr;
    std::optional<std::filesystem::path> path;
  } cases[] = {
      {"/cfg", "/home/d", "/cfg/vornhale/editor.conf"},
      {"relative/cfg", "/home/d", "/home/d/.config/vornhale/editor.conf"},
      {"", "/home/d", "/home/d/.config/vornhale/editor.conf"},
      {nullptr, "/home/d", "/home/d/.config/vornhale/editor.conf"},
      {nullptr, "home/d", std::nullopt},
      {nullptr, nullptr, std::nullopt},
      {"/cfg", nullptr, "/cfg/vornhale/editor.conf"},
  };
  for (const auto& c : cases) {
    const Variable config("XDG_CONFIG_HOME", c.config);
    const Variable home("HOME", c.home);
    EXPECT_EQ(settingsPath(), c.path)
        << (c.config ? c.config : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The editor in a test game, whose XDG_CONFIG_HOME is a folder of the test's own.
class EditorSettingsFile : public EditorTest {
 protected:
  std::filesystem::path file() const { return *settingsPath(); }
  void steps(int count) {
    for (int k = 0; k < count; ++k) editorStep(808, 4808, 808.0, 4808.0);
  }
  void tap(int key) {
    game.platform.press(key);
    steps(1);
    game.platform.release(key);
    steps(1);
  }
  // What the frame shows: play's world at zoom 1 only, and the status line's band.
  bool zoomedOut() { return editorDrawsWorld(); }
};

TEST_F(EditorSettingsFile, WithoutAFileTheEditorStartsAsAlwaysAndWritesNothingUnasked) {
  EXPECT_EQ(file(), game.folder / "config" / "vornhale" / "editor.conf");
  EXPECT_FALSE(zoomedOut());
  steps(SettingsFile::writeDelay * 2);
  stopEditor(808.0, 4808.0);
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(EditorSettingsFile, TheChoicesAreWrittenASecondAfterTheyChangeAndReadAtTheNextStart) {
  tap(key::H);
  tap(key::Minus);
  tap(key::Minus);
  tap(key::W);
  tap(key::F12);
  steps(SettingsFile::writeDelay - 4);
  EXPECT_FALSE(std::filesystem::exists(file())) << "not before the delay";
  steps(4);
  const EditorSettings chosen{true, 2, true, true};
  EXPECT_EQ(readText(file()), settingsText(chosen));

  // The next start: the line shows, the view is at 1/4, the shading on.
  game.renderer.calls.clear();
  startEditor();
  EXPECT_TRUE(zoomedOut());
  drawEditorOverlay();
  bool band = false;
  for (const auto& call : game.renderer.calls)
    band = band || (call.kind == RecordingRenderer::Kind::Frame && call.sheet != nullptr &&
                    call.sheet->frameCount == font::frameCount && call.frame == font::bandFrame &&
                    call.y == 0);
  EXPECT_TRUE(band) << "the status line shows";
  // And at exit, with the choices as they were read, nothing is written again.
  const auto written = std::filesystem::last_write_time(file());
  tap(key::Equal);
  tap(key::Minus);
  stopEditor(808.0, 4808.0);
  EXPECT_EQ(std::filesystem::last_write_time(file()), written);
}

TEST_F(EditorSettingsFile, AtExitTheChoicesNotYetWrittenAreWritten) {
  tap(key::Minus);
  stopEditor(808.0, 4808.0);
  EXPECT_EQ(readText(file()), settingsText({false, 1, false}));
}

TEST_F(EditorSettingsFile, ADamagedFileChangesNothingAndStaysUntilAChoiceChanges) {
  const std::string damaged = "status-line = shown\nzoom = far\n";
  writeText(file(), damaged);
  CapturedOutput output;
  startEditor();
  EXPECT_EQ(output.text(), file().string() +
                               ": line 2 gives zoom a value it does not take; the editor starts "
                               "without its settings\n");
  EXPECT_FALSE(zoomedOut());
  game.renderer.calls.clear();
  gameState.editorBrush = Empty;
  drawEditorOverlay();
  EXPECT_TRUE(game.renderer.calls.empty()) << "the status line stays hidden";
  steps(SettingsFile::writeDelay * 2);
  stopEditor(808.0, 4808.0);
  EXPECT_EQ(readText(file()), damaged);

  startEditor();
  tap(key::Minus);
  stopEditor(808.0, 4808.0);
  EXPECT_EQ(readText(file()), settingsText({false, 1, false}));
}

// A folder that cannot be made: the editor says so once and edits on.
TEST_F(EditorSettingsFile, ASettingsFolderThatCannotBeMadeIsReportedOnce) {
  writeText(game.folder / "blocked", "a file where the folder should be");
  const Variable config("XDG_CONFIG_HOME", (game.folder / "blocked").c_str());
  startEditor();
  CapturedOutput output;
  tap(key::Minus);
  steps(SettingsFile::writeDelay * 3);
  EXPECT_EQ(output.text().find("Settings not kept: "), 0u) << output.text();
  EXPECT_EQ(output.text().find("Settings not kept: ", 1), std::string::npos) << output.text();
  EXPECT_TRUE(zoomedOut());
}

}  // namespace
