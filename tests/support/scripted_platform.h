#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/key_layout.h"
#include "platform/platform.h"

// A platform whose keys, mouse, gamepad and clock the test sets. sleep() and swapBuffers() move
// the clock forward by the given amount and by swapSeconds, so the loop can run without a real
// window.
class ScriptedPlatform final : public Platform {
 public:
  std::optional<std::string> openDisplay(DisplayMode mode) override {
    displayOpened = true;
    openedMode = mode;
    mode_ = mode;
    return displayFailure;
  }
  void toggleFullScreen() override {
    mode_ = mode_ == DisplayMode::FullScreen ? DisplayMode::Window : DisplayMode::FullScreen;
    ++toggles;
  }
  FramebufferSize framebufferSize() override {
    return mode_ == DisplayMode::FullScreen ? screen : FramebufferSize{800, 600};
  }
  bool windowOpen() override { return open; }
  // A key is down when the test holds it by the game's name for it, or holds the key at its place
  // on the keyboard, found through the layout as the real window finds it.
  bool keyDown(int key) override {
    return keys.contains(key) || positions.contains(layout.position(key));
  }
  bool mouseButtonDown(int button) override {
    return buttons.contains(button) || clicked_.contains(button);
  }
  MousePosition mousePosition() override { return mouse; }
  double takeWheelTurn() override { return std::exchange(wheel, 0.0); }
  GamepadState gamepad() override { return pad; }
  double time() override { return clock; }
  void setTime(double seconds) override { clock = seconds; }
  void sleep(double seconds) override {
    if (seconds > 0.0) clock += seconds;
  }
  void pollEvents() override {
    keys.insert(pendingKeys.begin(), pendingKeys.end());
    pendingKeys.clear();
    clicked_ = std::exchange(pendingClicks, {});
    ++polls;
  }
  void swapBuffers() override {
    ++swaps;
    clock += swapSeconds;
    pollEvents();
  }
  void terminate() override { terminated = true; }

  void press(int key) { keys.insert(key); }
  void release(int key) { keys.erase(key); }

  // The display as the game has it now.
  DisplayMode displayMode() const { return mode_; }

  std::set<int> keys;
  std::set<int> positions;  // keys held by their place, numbered as on a US keyboard
  KeyLayout layout;         // where the letters and digits are; the US layout unless set
  // Keys pressed whose events the window library has not taken in yet: the next event pass
  // (pollEvents, or the one in swapBuffers) makes them down.
  std::set<int> pendingKeys;
  std::set<int> buttons;
  // Buttons pressed and let go again before the next event pass: that pass takes them in, and
  // they count as down until the pass after it.
  std::set<int> pendingClicks;
  MousePosition mouse;
  double wheel = 0.0;  // the turn not yet taken, in notches away from the user
  GamepadState pad;    // disconnected unless a test plugs one in
  double clock = 0.0;
  double swapSeconds = 1.0 / 60.0;
  bool open = true;
  bool displayOpened = false;
  DisplayMode openedMode = DisplayMode::Window;
  std::optional<std::string> displayFailure;  // what openDisplay reports
  FramebufferSize screen{800, 600};           // the full screen's size
  bool terminated = false;
  int swaps = 0;
  int polls = 0;
  int toggles = 0;

 private:
  DisplayMode mode_ = DisplayMode::Window;
  std::set<int> clicked_;
};
