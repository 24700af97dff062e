#include "game/player/story.h"

#include <cstddef>

#include "game/build_mode.h"
#include "game/controls.h"
#include "game/display.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "platform/platform.h"

namespace {
// Steps a page is shown before its prompt appears; the editor pages quickly past the story.
constexpr double pageWait = editorBuild ? 5.0 : 90.0;
constexpr int lastPage = 8;
}  // namespace

Story::Story(const SpriteSheet* promptSheet) {
  for (std::size_t k = 0; k < pictures.size(); ++k)
    pictures[k] = loadSheet(pictures::storyPages[k]);
  mass = size = friction = 1.0;
  effectSheet = promptSheet;
  facingRight = true;
}

void Story::think() {
  pageTimer += 1.0;
  if (pageTimer >= pageWait && !visible && frame != lastPage) visible = true;
  if (visible && controlDown(key::Z)) {
    frame += 1;
    pageTimer = 0.0;
    visible = false;
    // Chapter two hands back to play unless no memory is left to open chapter three: then
    // chapter three follows at once.
    if (frame == 3 || (frame == 6 && gameState.memoriesLeft > 0))
      gameState.storyMode = !gameState.storyMode;
  }
}

void Story::draw(double) {
  if (visible && effectSheet != nullptr) ::drawFrame(*effectSheet, 272, 15, frame, false);
  if (frame >= 0 && frame <= lastPage) ::drawFrame(pictures[frame], 0, 0, frame, false);
}
