#pragma once

#include <set>

#include "platform/key_layout.h"
#include "platform/platform.h"

// A platform whose keys, mouse, gamepad and clock the test sets. sleep() and swapBuffers() move
// the clock forward by the given amount and by swapSeconds, so the loop can run without a real
// window.
class ScriptedPlatform final : public Platform {
 public:
  void openDisplay(DisplayMode mode) override {
    displayOpened = true;
    openedMode = mode;
  }
  bool windowOpen() override { return open; }
  // A key is down when the test holds it by the game's name for it, or holds the key at its place
  // on the keyboard, found through the layout as the real window finds it.
  bool keyDown(int key) override {
    return keys.contains(key) || positions.contains(layout.position(key));
  }
  bool mouseButtonDown(int button) override { return buttons.contains(button); }
  MousePosition mousePosition() override { return mouse; }
  GamepadState gamepad() override { return pad; }
  double time() override { return clock; }
  void setTime(double seconds) override { clock = seconds; }
  void sleep(double seconds) override {
    if (seconds > 0.0) clock += seconds;
  }
  void swapBuffers() override {
    ++swaps;
    clock += swapSeconds;
  }
  void terminate() override { terminated = true; }

  void press(int key) { keys.insert(key); }
  void release(int key) { keys.erase(key); }

  std::set<int> keys;
  std::set<int> positions;  // keys held by their place, numbered as on a US keyboard
  KeyLayout layout;         // where the letters and digits are; the US layout unless set
  std::set<int> buttons;
  MousePosition mouse;
  GamepadState pad;  // disconnected unless a test plugs one in
  double clock = 0.0;
  double swapSeconds = 1.0 / 60.0;
  bool open = true;
  bool displayOpened = false;
  DisplayMode openedMode = DisplayMode::Window;
  bool terminated = false;
  int swaps = 0;
};
