#pragma once

// A key that acts once per press, however long it is held.
class KeyLatch {
 public:
  // Whether the key went down since the last call.
  bool pressed(bool down) {
    const bool fresh = down && !held_;
    held_ = down;
    return fresh;
  }

 private:
  bool held_ = false;
};
