/*
 * Answers key queries from a set of bits kept per thread: hold replaces the set, keyDown tests one
 * bit, and unlisted keys read as up.
 */
#include "level/key_platform.h"

namespace level {

namespace {
thread_local std::uint8_t heldKeys = 0;
}  // namespace

void KeyPlatform::hold(std::uint8_t keys) {
  heldKeys = keys;
}

bool KeyPlatform::keyDown(int key) {
  switch (key) {
    case key::Left:
      return (heldKeys & LeftKey) != 0;
    case key::Right:
      return (heldKeys & RightKey) != 0;
    case key::A:
      return (heldKeys & WalkKey) != 0;
    case key::Z:
      return (heldKeys & JumpKey) != 0;
    default:
      return false;
  }
}

}  // namespace level
