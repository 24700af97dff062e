#include "editor/chord_keys.h"

#include <cstddef>
#include <utility>

#include "platform/platform.h"

bool ChordKeys::pressed(int letter) {
  return std::exchange(look(letter).due, false);
}

bool ChordKeys::taken(int letter) const {
  return look(letter).taken;
}

void ChordKeys::step() {
  for (int letter = 'A'; letter < 'A' + letters; ++letter) look(letter);
}

ChordKeys::Letter& ChordKeys::look(int letter) const {
  Letter& state = letters_.at(static_cast<std::size_t>(letter - 'A'));
  const bool down = keyDown(letter);
  if (down && !state.down) {
    state.taken = controlHeld();
    state.due = state.taken;
  }
  if (!down) state = {};
  state.down = down;
  return state;
}
