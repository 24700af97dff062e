#pragma once

// The key that types a character which no key prints without Shift, such as '?' (Shift and '/'
// on a US keyboard, Shift and ',' on a French one, Shift and the key right of 0 on a German
// one). The window library names keys only by what they print without Shift, so the key is
// learnt from its events instead: a character typed comes right after the press of the key that
// typed it. Until one has been typed, the key is the one at the character's US place, with
// Shift.
class TypedKey {
 public:
  // A key's US place (numbered as in platform.h), and the character it types there with Shift.
  constexpr TypedKey(int usPosition, unsigned character)
      : position_(usPosition), character_(character) {}

  // A key went down, Shift down with it or not.
  constexpr void pressed(int position, bool shift) {
    lastPosition_ = position;
    lastShift_ = shift;
  }
  // A character was typed: when it is this one, the key that went down last typed it.
  constexpr void typed(unsigned character) {
    if (character != character_ || lastPosition_ < 0) return;
    position_ = lastPosition_;
    shift_ = lastShift_;
  }

  // The key to read, and whether Shift must be down with it to type the character.
  constexpr int position() const { return position_; }
  constexpr bool needsShift() const { return shift_; }

 private:
  int position_;
  unsigned character_;
  bool shift_ = true;
  int lastPosition_ = -1;
  bool lastShift_ = false;
};
