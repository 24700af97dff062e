#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "app/game_loop.h"
#include "platform/platform.h"
#include "platform/renderer.h"

// The scene every in-process benchmark measures: the shipped world and pictures, in play at the
// player's start, with 200 crumbs (twenty thrown by each memory, as a collection throws them)
// and at least 20 puffs around the figure, which walks back and forth and jumps.
// Keys set by the scene, read as cheaply as the window library's own key table; no window.
class BenchPlatform final : public Platform {
 public:
  void openDisplay(DisplayMode) override {}
  bool windowOpen() override { return true; }
  bool keyDown(int key) override { return key >= 0 && key < keyCount && keys[key]; }
  bool mouseButtonDown(int) override { return false; }
  MousePosition mousePosition() override { return {}; }
  double time() override { return 0.0; }
  void setTime(double) override {}
  void sleep(double) override {}
  void swapBuffers() override {}
  void terminate() override {}

  static constexpr int keyCount = 512;
  std::array<bool, keyCount> keys{};
};

// Loads the game from gameFolder (which becomes the working directory) through the given
// platform and renderer, with silent sound, and starts the loop: the figure stands at the
// world's start, and the story shows. Throws when there is no game to load.
void startGame(const std::string& gameFolder, Platform& platform, Renderer& renderer,
               GameLoop& loop);

class BenchScene {
 public:
  static constexpr std::size_t crumbCount = 200;
  static constexpr std::size_t puffCount = 20;

  // Loads the game from gameFolder (which becomes the working directory) through the given
  // renderer; the display must already be current for a real one.
  BenchScene(const std::string& gameFolder, Renderer& renderer);
  BenchScene(const BenchScene&) = delete;
  BenchScene& operator=(const BenchScene&) = delete;

  // One play step as the loop runs it, then the crumbs and puffs are kept up to their counts.
  void step();
  void drawFrame() { loop_.drawFrame(); }
  // The play frame's backmost picture, which covers the whole view.
  const SpriteSheet& backdrop() const { return loop_.spaceSheet; }

  std::size_t crumbsAlive() const;
  std::size_t puffsAlive() const;
  // False when something ended play (the figure touched a memory), which would void a figure.
  bool playing() const;

 private:
  void keepEffectsAlive();

  BenchPlatform platform_;
  GameLoop loop_;
  long steps_ = 0;
};
