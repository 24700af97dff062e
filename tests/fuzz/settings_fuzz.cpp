// Any bytes as the editor's settings file: what is read is either settings or a problem that says
// what is wrong; settings read are in range and written back as a file that reads the same, and
// comments, blank lines and settings of a newer editor added to a file change nothing. Inputs go
// up to 4,200 bytes, past the longest file the editor reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  boundInputs(argc, argv, 4200);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const SettingsRead read = readSettings(bytes);
  require(read.settings.has_value() == read.problem.empty(), "settings, or what is wrong");
  if (size > largestSettingsFile) require(!read.settings, "a file too long is not read");
  if (!read.settings) return 0;
  const EditorSettings& settings = *read.settings;
  require(settings.zoom >= nearestZoom && settings.zoom <= farthestZoom, "a zoom the editor has");
  const SettingsRead again = readSettings(settingsText(settings));
  require(again.settings == settings, "the settings written read back as they were");
  // What an older editor passes over in a newer one's file.
  std::string added(bytes);
  if (!added.empty() && added.back() != '\n') added += '\n';
  added += "\n  # a comment\r\nnewer-setting = any value\n\t\n";
  if (added.size() <= largestSettingsFile)
    require(readSettings(added).settings == settings,
            "comments and unknown settings change nothing");
  return 0;
}
