#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "editor/font_layout.h"
#include "platform/renderer.h"
#include "platform/sprite_sheet.h"

// The editor's lettering, drawn frame by frame from sprites/font.tga with proportional widths.
struct FontSheet {
  SpriteSheet sheet;
  // View units from the start of a character to the start of the next, by character.
  std::array<int, font::characterCount> advances{};
};

// The font in a decoded picture, each letter as wide as its ink and one column of gap; none when
// the picture is not laid out as the font. The sheet's texture is left 0.
std::optional<FontSheet> fontFromPicture(const Image& picture);

// Loads sprites/font.tga onto a texture; none, with one console line, when the picture is
// missing, damaged or not laid out as the font.
std::optional<FontSheet> loadFontSheet();

// Width in view units of the text as drawn.
int textWidth(const FontSheet& font, std::string_view text);

// Draws the text with its letters standing on the line font::baseline units above y, starting at
// x; a character the font lacks shows as '?'.
void drawText(const FontSheet& font, int x, int y, std::string_view text);

// A few words on a dark band of their own, the band's lower-left corner at (x, y) rounded down
// to whole view units, readable over any part of the world.
void drawLabel(const FontSheet& font, double x, double y, std::string_view text);
