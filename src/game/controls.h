#pragma once

#include "platform/platform.h"

// The figure and the story answer to the keyboard and to a gamepad alike. The pad stands in for
// the keys the figure uses; quitting and the editor's keys stay on the keyboard only.

// How far the stick must be pushed, out of 1, before it counts as a held arrow key: half way, so
// that a stick pushed sideways but a little off level holds no up or down key as well.
inline constexpr double stickDeadZone = 0.5;

// Whether the pad holds the key: the stick or the directional pad for the four arrows, the south
// button for 'Z', either shoulder button for 'A'. A pad that is not connected holds nothing.
bool padHolds(const GamepadState& pad, int key);

// Whether either Control key, or either Shift key, is down.
bool controlHeld();
bool shiftHeld();

// The letters that a command of the program has taken from play: such a letter counts as up for
// play, and for the editor's own letter keys, until it is let go. The game has no commands; the
// editor's Control chords take letters.
class CommandLetters {
 public:
  virtual ~CommandLetters() = default;
  // Whether the letter ('A' to 'Z'), which is down now, belongs to a command.
  virtual bool taken(int letter) const = 0;
};

// Who says which letters are taken from now on; none, as at the start, takes none. The owner must
// outlive its use.
void useCommandLetters(const CommandLetters* letters);

// A key as play and the editor's own keys read it: down, unless it is a letter that a command
// has taken.
bool gameKeyDown(int key);

// Whether the key is down on the keyboard (as gameKeyDown reads it) or held on the gamepad.
bool controlDown(int key);
