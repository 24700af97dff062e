#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace level {

// The keys held during one step.
enum KeyBit : std::uint8_t { LeftKey = 1, RightKey = 2, WalkKey = 4, JumpKey = 8 };

// A platform that holds exactly the keys the search chooses and nothing else. The keys belong to
// the calling thread, so that each of the search's threads steers its own figure through the one
// platform the game reads.
class KeyPlatform final : public Platform {
 public:
  // The keys this thread holds from now on.
  static void hold(std::uint8_t keys);

  void openDisplay(DisplayMode) override {}
  bool windowOpen() override { return true; }
  bool keyDown(int key) override;
  bool mouseButtonDown(int) override { return false; }
  MousePosition mousePosition() override { return {}; }
  double time() override { return 0.0; }
  void setTime(double) override {}
  void sleep(double) override {}
  void swapBuffers() override {}
  void terminate() override {}
};

}  // namespace level
