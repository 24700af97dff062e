#include "game/controls.h"

#include <cstddef>

#include "game/build_mode.h"
#include "game/game_state.h"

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
  bool& command = gameState.commandLetters.at(static_cast<std::size_t>(key - 'A'));
  const bool down = keyDown(key);
  const bool inCommand = down && (command || controlHeld());
  // Written only when it changes: the level search steps figures on several threads at once,
  // none of them with Control down.
  if (inCommand != command) command = inCommand;
  return down && !inCommand;
}

bool controlDown(int key) {
  return gameKeyDown(key) || padHolds(platform().gamepad(), key);
}
