#include <emscripten/emscripten.h>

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

WebPlatform webPlatform;
GlRenderer glRenderer;
GameLoop loop;
// Owned by the game state, which the page never releases.
OpenAlSoundEngine* soundEngine = nullptr;
std::vector<FileStamp> savedFiles;

// Hands the saved world to the page to keep once a pass has changed it. Only the editor saves.
void keepSavedFiles() {
  if constexpr (!editorBuild) return;
  std::vector<FileStamp> now = stampFiles(userFolder / "data");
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
    savedFiles = stampFiles(userFolder / "data");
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
