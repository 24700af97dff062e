#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "app/game_folders.h"
#include "app/game_loop.h"
#include "app/setup.h"
#include "game/build_mode.h"
#include "platform/gl_renderer.h"
#include "platform/openal_sound_engine.h"
#include "platform/platform.h"
#include "platform/renderer.h"
#include "platform/web_platform.h"

namespace {

// The page unpacks the shipped game folder here before the program starts.
const std::filesystem::path shippedFolder = "/game";
// The player's own folder; the page keeps its data folder in the browser's storage and has
// brought back what was saved there before the program starts.
const std::filesystem::path userFolder = "/user";
// The editor keeps its settings in a folder of the data folder, so that the browser keeps them
// with the world.
const std::filesystem::path settingsHome = userFolder / "data" / "settings";

WebPlatform webPlatform;
GlRenderer glRenderer;
GameLoop loop;
// Owned by the game state, which the page never releases.
OpenAlSoundEngine* soundEngine = nullptr;
std::vector<FileStamp> savedFiles;

// The saved world and the editor's settings as they are now.
std::vector<FileStamp> stampKeptFiles() {
  std::vector<FileStamp> stamps = stampFiles(userFolder / "data");
  const std::vector<FileStamp> settings = stampFiles(settingsHome / "vornhale");
  stamps.insert(stamps.end(), settings.begin(), settings.end());
  return stamps;
}

// Hands the saved world and the settings to the page to keep once a pass has changed them. Only
// the editor writes either.
void keepSavedFiles() {
  if constexpr (!editorBuild) return;
  std::vector<FileStamp> now = stampKeptFiles();
  if (now == savedFiles) return;
  savedFiles = std::move(now);
  emscripten_run_script("Module.keepSavedFiles()");
}

void runPass() {
  webPlatform.fitCanvas();
  // Only the browser closes a page: Escape, which ends the desktop game, leaves it running.
  loop.pass();
  soundEngine->decodeNext();
  keepSavedFiles();
}

}  // namespace

// Asked by the page when a finger touches the view: there it turns the story's page as 'Z' does,
// and in play it does nothing.
extern "C" int storyShowing() {
  return loop.storyShowing() ? 1 : 0;
}

int main() {
  usePlatform(webPlatform);
  useRenderer(glRenderer);
  // The browser keeps only the data folder; the links to the pictures and sounds are made anew
  // at every start. Without them the game plays the shipped folder.
  linkShippedFolders(shippedFolder, userFolder);
  std::filesystem::path folder = playedFolder(shippedFolder, userFolder);
  if constexpr (editorBuild) {
    const SaveResult prepared = prepareUserFolder(shippedFolder, userFolder);
    if (!prepared.ok) {
      std::cout << "vornhale-editor: " << prepared.message << std::endl;
      return 1;
    }
    folder = userFolder;
    setenv("XDG_CONFIG_HOME", settingsHome.c_str(), 1);
    savedFiles = stampKeptFiles();
  }
  std::error_code error;
  std::filesystem::current_path(folder, error);
  auto engine = std::make_unique<OpenAlSoundEngine>();
  soundEngine = engine.get();
  startSound(std::move(engine));
  loop.start();
  // One pass of the loop for each of the browser's animation frames; this never returns.
  emscripten_set_main_loop(runPass, 0, 1);
  return 0;
}
