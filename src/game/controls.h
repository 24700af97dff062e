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

// A key as play and the editor's own keys read it. In the editor, Control turns the letters into
// commands (Ctrl+Z undoes, Ctrl+S saves), so a letter pressed while Control is down does not count
// as down until it has been let go, also when Control goes first: Ctrl+Z does not also jump. In
// the game every key counts as it is.
bool gameKeyDown(int key);

// Whether the key is down on the keyboard (as gameKeyDown reads it) or held on the gamepad.
bool controlDown(int key);
