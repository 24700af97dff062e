#include "app/controls.h"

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

bool controlDown(int key) {
  return keyDown(key) || padHolds(platform().gamepad(), key);
}
