#include "app/controls.h"

#include <array>
#include <cstddef>

#include "app/build_mode.h"

bool padHolds(const GamepadState& pad, int key) {
  if (!pad.connected) return false;
  switch (key) {
    case key::Left:
      return pad.padLeft || pad.stickX < -stickDeadZone;
    case key::Right:
      return pad.padRight || pad.stickX > stickDeadZone;
    case key::Up:
      return pad.padUp || pad.stickY > stickDeadZone;
    case key::Down:
      return pad.padDown || pad.stickY < -stickDeadZone;
    case key::Z:
      return pad.south;
    case key::A:
      return pad.leftShoulder || pad.rightShoulder;
    default:
      return false;
  }
}

bool controlHeld() {
  return keyDown(key::LeftControl) || keyDown(key::RightControl);
}

bool shiftHeld() {
  return keyDown(key::LeftShift) || keyDown(key::RightShift);
}

bool gameKeyDown(int key) {
  if (!editorBuild || key < 'A' || key > 'Z') return keyDown(key);
  // A letter that was down with Control stays the command's until it is let go, since a hand
  // often lets go of Control first: Ctrl+S must not then save in every step as 'S' does.
  static std::array<bool, 'Z' - 'A' + 1> inCommand{};
  bool& command = inCommand[static_cast<std::size_t>(key - 'A')];
  const bool down = keyDown(key);
  if (!down)
    command = false;
  else if (controlHeld())
    command = true;
  return down && !command;
}

bool controlDown(int key) {
  return gameKeyDown(key) || padHolds(platform().gamepad(), key);
}
