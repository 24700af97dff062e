#include "editor/editor_settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>
#include <vector>

#include "game/world/data_file.h"
#include "game/world/safe_file.h"

namespace {

// The zooms as the file names them, from zoom 1 out.
constexpr std::array<std::string_view, farthestZoom + 1> zoomNames{"1",   "1/2",  "1/4",
                                                                   "1/8", "1/16", "1/32"};

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view blanks = " \t";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Reads a two-word value into flag; false when it is neither word.
bool readFlag(std::string_view value, std::string_view yes, std::string_view no, bool& flag) {
  if (value != yes && value != no) return false;
  flag = value == yes;
  return true;
}

bool readZoom(std::string_view value, int& zoom) {
  for (std::size_t k = 0; k < zoomNames.size(); ++k)
    if (value == zoomNames[k]) {
      zoom = static_cast<int>(k);
      return true;
    }
  return false;
}

// Sets the named setting from its value: false for a value it does not take.
bool readSetting(std::string_view name, std::string_view value, EditorSettings& settings) {
  if (name == "status-line") return readFlag(value, "shown", "hidden", settings.statusLineShown);
  if (name == "zoom") return readZoom(value, settings.zoom);
  if (name == "shading") return readFlag(value, "on", "off", settings.reachShaded);
  return readFlag(value, "shown", "hidden", settings.keyHelpShown);
}

constexpr std::array<std::string_view, 4> settingNames{"status-line", "zoom", "shading",
                                                       "key-help"};

std::optional<std::filesystem::path> absoluteFolder(const char* variable) {
  const char* const value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  std::filesystem::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

}  // namespace

SettingsRead readSettings(std::string_view bytes) {
  if (bytes.size() > largestSettingsFile)
    return {std::nullopt, "longer than " + std::to_string(largestSettingsFile) + " bytes"};
  EditorSettings settings;
  std::array<bool, settingNames.size()> seen{};
  int number = 0;
  while (!bytes.empty()) {
    ++number;
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    const std::string at = "line " + std::to_string(number);
    const std::size_t equals = line.find('=');
    const std::string_view name = trimmed(line.substr(0, equals));
    if (equals == std::string_view::npos || name.empty())
      return {std::nullopt, at + " is not a setting"};
    std::size_t known = 0;
    while (known < settingNames.size() && settingNames[known] != name) ++known;
    if (known == settingNames.size()) continue;
    if (seen[known]) return {std::nullopt, at + " sets " + std::string(name) + " a second time"};
    seen[known] = true;
    if (!readSetting(name, trimmed(line.substr(equals + 1)), settings))
      return {std::nullopt, at + " gives " + std::string(name) + " a value it does not take"};
  }
  return {settings, {}};
}

std::string settingsText(const EditorSettings& settings) {
  std::string text = "# The Vornhale level editor's settings, kept by the editor.\n";
  text += std::string("status-line = ") + (settings.statusLineShown ? "shown" : "hidden") + "\n";
  text += "zoom = " +
          std::string(zoomNames[static_cast<std::size_t>(
              std::clamp(settings.zoom, nearestZoom, farthestZoom))]) +
          "\n";
  text += std::string("shading = ") + (settings.reachShaded ? "on" : "off") + "\n";
  text += std::string("key-help = ") + (settings.keyHelpShown ? "shown" : "hidden") + "\n";
  return text;
}

std::optional<std::filesystem::path> settingsPath() {
  if (const auto config = absoluteFolder("XDG_CONFIG_HOME"))
    return *config / "vornhale" / "editor.conf";
  if (const auto home = absoluteFolder("HOME"))
    return *home / ".config" / "vornhale" / "editor.conf";
  return std::nullopt;
}

EditorSettings SettingsFile::load() {
  *this = SettingsFile{};
  path_ = settingsPath();
  if (!path_) return written_;
  const FileStart file = readFileStart(path_->string(), largestSettingsFile + 1);
  if (file.error == ENOENT) return written_;
  if (file.error != 0) {
    reportDataFile(path_->string(), std::string(std::strerror(file.error)) +
                                        "; the editor starts without its settings");
    return written_;
  }
  const SettingsRead read =
      readSettings({reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()});
  if (!read.settings) {
    reportDataFile(path_->string(), read.problem + "; the editor starts without its settings");
    return written_;
  }
  written_ = *read.settings;
  last_ = written_;
  return written_;
}

void SettingsFile::keep(const EditorSettings& now) {
  if (now != last_) {
    last_ = now;
    stepsSinceChange_ = 0;
  } else if (stepsSinceChange_ < writeDelay) {
    ++stepsSinceChange_;
  }
  if (now != written_ && stepsSinceChange_ >= writeDelay && failed_ != now) write(now);
}

void SettingsFile::finish(const EditorSettings& now) {
  if (now != written_) write(now);
}

void SettingsFile::write(const EditorSettings& now) {
  if (!path_) {
    written_ = now;
    return;
  }
  std::error_code ignored;
  std::filesystem::create_directories(path_->parent_path(), ignored);
  const std::string text = settingsText(now);
  const SaveResult result = replaceFiles(
      {{path_->string(), std::vector<std::uint8_t>(text.begin(), text.end())}}, Backup::None);
  if (!result.ok) {
    std::cout << "Settings not kept: " << result.message << std::endl;
    failed_ = now;
    return;
  }
  written_ = now;
  failed_.reset();
}
