#include "app/game_loop.h"

#include <iostream>

#include "app/setup.h"
#include "editor/editor.h"
#include "game/build_mode.h"
#include "game/controls.h"
#include "game/display.h"
#include "game/game_state.h"
#include "game/picture_catalogue.h"
#include "game/sound.h"
#include "game/world/tile_map.h"
#include "platform/conversions.h"
#include "platform/platform.h"
#include "platform/renderer.h"

namespace {

// How far past the next step's moment an idle pass sleeps, so that the step is surely due when
// it wakes.
constexpr double wakeMargin = 0.001;

}  // namespace

bool GameLoop::start() {
  // The editor keeps a window beside its console; the game takes the screen.
  openDisplay(editorBuild ? DisplayMode::Window : DisplayMode::FullScreen);
  startX = 800.0;
  startY = 4800.0;
  setupGame(startX, startY);

  for (const std::string& line : renderer().driverStrings()) std::cout << line << std::endl;

  guySheet = loadSheet(pictures::guy);
  puffSheet = loadSheet(pictures::puff);
  spaceSheet = loadSheet(pictures::space);
  dunes1Sheet = loadSheet(pictures::dunes1);
  dunes2Sheet = loadSheet(pictures::dunes2);
  dunes3Sheet = loadSheet(pictures::dunes3);
  presszSheet = loadSheet(pictures::pressz);

  gameState.story = Story(&presszSheet);
  gameState.player = Character(&guySheet, &puffSheet, startX, startY);
  if constexpr (editorBuild) startEditor();

  // The time spent loading is not caught up.
  simTime = 0.0;
  frameTime = 0.0;
  platform().setTime(0.0);
  // The window library reports a key down only once it has taken in the key's events, which
  // no swap has done yet.
  platform().pollEvents();
  return !keyDown(key::Escape);
}

bool GameLoop::pass() {
  if (!platform().windowOpen()) return false;
  // Every step that is due is made up, however long the stall before this pass, with no cap: the
  // game's clock is the wall clock, so the drone music's schedule, the story's waits and the
  // figure's motion keep to real time, and the steps are of fixed length so that play comes out
  // the same on every machine, fast or slow.
  while (frameTime - simTime > 0.0) {
    step();
    simTime += stepLength;
  }
  drawFrame();
  const FramebufferSize window = platform().framebufferSize();
  renderer().presentFrame(window.width, window.height);
  platform().swapBuffers();
  frameTime = platform().time();
  // Without a display that waits for its retrace the swap returns at once; rather than spin
  // through empty passes, wait until the next step is due.
  if (frameTime <= simTime) {
    platform().sleep(simTime - frameTime + wakeMargin);
    frameTime = platform().time();
  }
  // F11 switches once for each press, however long it is held. The editor keeps its window.
  if (fullScreenKey_.pressed(!editorBuild && keyDown(key::F11))) platform().toggleFullScreen();
  // M too acts once for each press. Muting happens at the sound's output, so the steps, and
  // every sound they start, run exactly as with the sound on.
  if (muteKey_.pressed(gameKeyDown(key::M))) {
    muted_ = !muted_;
    muteSound(muted_);
  }
  return !keyDown(key::Escape);
}

void GameLoop::step() {
  if (gameState.storyMode) {
    gameState.story.update();
    return;
  }
  gameState.player.update();
  worldTick();
  if constexpr (editorBuild) {
    const double px = gameState.player.x;
    const double py = gameState.player.y;
    editorStep(truncToInt(px), truncToInt(py), px, py);
  }
}

bool GameLoop::storyShowing() const {
  return gameState.storyMode;
}

void GameLoop::drawFrame() const {
  renderer().beginFrame();
  if (gameState.storyMode) {
    gameState.story.draw(simTime);
    return;
  }
  // Nearest first: each pixel keeps the first opaque texel drawn onto it.
  const double px = gameState.player.x;
  const double py = gameState.player.y;
  if constexpr (editorBuild) {
    drawEditorOverlay();
    if (editorDrawsWorld()) return;
  }
  const ViewShift shift = playViewShift(px, py);
  renderer().pushTranslation(shift.x, shift.y);
  gameState.player.draw(simTime);
  drawWorld(truncToInt(py * 0.0625), truncToInt(px * 0.0625), simTime);
  renderer().popTranslation();
  ::drawParallaxLayer(dunes1Sheet, px, py - 16.0, 0.75);
  ::drawParallaxLayer(dunes2Sheet, px, py - 16.0, 0.45);
  ::drawParallaxLayer(dunes3Sheet, px, py - 16.0, 0.3);
  // The one-frame backdrop; frame 1 wraps onto it.
  ::drawFrame(spaceSheet, 0, 0, 1, false);
}

void GameLoop::shutdown() {
  if constexpr (editorBuild) stopEditor(gameState.player.x, gameState.player.y);
  platform().terminate();
  releaseEngine();
}

int GameLoop::run() {
  if (start())
    while (pass()) {
    }
  shutdown();
  return 0;
}
