#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_view.h"

// The designer's choices that the editor keeps from one run to the next. Their defaults are how
// the editor starts without a settings file: everything it adds hidden or off.
struct EditorSettings {
  bool statusLineShown = false;
  int zoom = nearestZoom;
  // The cells the figure can reach shaded in the view.
  bool reachShaded = false;
  // The editor's keys shown over the view.
  bool keyHelpShown = false;
  bool operator==(const EditorSettings&) const = default;
};

// The file holds one setting a line, "name = value"; blank lines and lines that begin with '#'
// are skipped, a line end may be "\r\n", and a name the editor does not know is passed over, so
// that an older editor can read a newer one's file. Anything else makes the whole file damaged.
inline constexpr std::size_t largestSettingsFile = 4096;

// What a settings file's bytes hold: the settings, or what is wrong with them.
struct SettingsRead {
  std::optional<EditorSettings> settings;
  std::string problem;
};
SettingsRead readSettings(std::string_view bytes);

// The file's bytes for the settings, which readSettings reads back as they are.
std::string settingsText(const EditorSettings& settings);

// Where the settings live: vornhale/editor.conf under $XDG_CONFIG_HOME when that is an absolute
// path, else under $HOME/.config when HOME is one; none without either.
std::optional<std::filesystem::path> settingsPath();

// Keeps the settings file true to the designer's choices: read once at the start, written whole
// or not at all a second after the choices last changed (the web page has no exit to wait for)
// and at exit, and only when they differ from what the file holds.
class SettingsFile {
 public:
  // Steps from a change of the choices to the writing of the file.
  static constexpr int writeDelay = 60;

  // The settings in the file; the defaults when there is none, and when it is damaged, which one
  // console line then says. A damaged file stays as it is until the choices change.
  EditorSettings load();
  // Called every step with the choices as they are.
  void keep(const EditorSettings& now);
  // At exit: writes at once what keep has not yet written.
  void finish(const EditorSettings& now);

 private:
  void write(const EditorSettings& now);

  std::optional<std::filesystem::path> path_;
  // What the file holds, or the defaults when it holds no settings.
  EditorSettings written_;
  EditorSettings last_;
  int stepsSinceChange_ = 0;
  // The last write failed for these choices: not tried again until they change.
  std::optional<EditorSettings> failed_;
};
