#pragma once

#include <string_view>

#include "canvas.h"

// The game's own lettering: 5 x 7 capitals and digits, lower case with ascenders and two rows of
// descender, proportional widths and one clear column between letters.

struct TextStyle {
  Rgba ink{255, 255, 255, 255};
  Rgba outline{0, 0, 0, 255};
  bool outlined = true;  // a one-pixel ring around every letter, for reading over pictures
  int scale = 1;         // 2 for titles
};

// Width in picture pixels of the text as drawn, outline not included.
int textWidth(std::string_view text, int scale = 1);

// Draws the text with the foot of its capitals on row `baseline` (y upward), starting at x.
// Letters the font does not have are drawn as a small box.
void drawText(Canvas& canvas, int x, int baseline, std::string_view text, const TextStyle& style);
