#include "game/controls.h"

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

namespace {

const CommandLetters* commandLetters = nullptr;

}  // namespace

void useCommandLetters(const CommandLetters* letters) {
  commandLetters = letters;
}

bool gameKeyDown(int key) {
  if (!keyDown(key)) return false;
  const bool letter = key >= 'A' && key <= 'Z';
  return !(letter && commandLetters != nullptr && commandLetters->taken(key));
}

bool controlDown(int key) {
  return gameKeyDown(key) || padHolds(platform().gamepad(), key);
}
