#include "editor/font_sheet.h"

#include <cmath>
#include <cstddef>
#include <iostream>

#include "platform/conversions.h"
#include "platform/picture_file.h"

namespace {

int frameOf(char character) {
  // Bytes beyond ASCII land here too, whether char is signed or not, so the result is always a
  // valid index into the advances.
  if (character < font::firstCharacter || character > font::lastCharacter) character = '?';
  return character - font::firstCharacter;
}

bool opaque(const Image& picture, int x, int y) {
  const std::size_t pixel = static_cast<std::size_t>(y) * picture.width + x;
  return picture.rgba[4 * pixel + 3] == 255;
}

// The letter's ink columns and the gap after them; a frame without ink is as wide as a space.
int measureAdvance(const Image& picture, int frame) {
  int lastInk = -1;
  for (int column = 0; column < font::frameWidth; ++column)
    for (int row = 0; row < font::frameHeight; ++row)
      if (opaque(picture, frame * font::frameWidth + column, row)) lastInk = column;
  // Ink reaching column 5 gives 5 - 1 + 2 = 6: columns 1 to 5 and the gap.
  return lastInk < font::inkLeft ? font::spaceAdvance : lastInk - font::inkLeft + 2;
}

}  // namespace

std::optional<FontSheet> fontFromPicture(const Image& picture) {
  // Must come before any measuring: opaque() indexes the pixels without a bounds check.
  const bool laidOut = picture.width == font::frameWidth * font::frameCount &&
                       picture.height == font::frameHeight &&
                       picture.rgba.size() == 4 * static_cast<std::size_t>(picture.width) *
                                                  static_cast<std::size_t>(picture.height);
  if (!laidOut) return std::nullopt;
  FontSheet result;
  result.sheet = {0, font::frameWidth, font::frameHeight, 0, 0, font::frameCount};
  for (int k = 0; k < font::characterCount; ++k)
    result.advances[static_cast<std::size_t>(k)] = measureAdvance(picture, k);
  result.advances[static_cast<std::size_t>(frameOf(' '))] = font::spaceAdvance;
  return result;
}

std::optional<FontSheet> loadFontSheet() {
  const std::optional<Image> picture = decodePicture(font::picturePath);
  std::optional<FontSheet> result = picture ? fontFromPicture(*picture) : std::nullopt;
  if (result) result->sheet.texture = renderer().createTexture(*picture);
  if (!result || result->sheet.texture == 0) {
    std::cout << font::picturePath << " failed to load: the status line stays hidden" << std::endl;
    return std::nullopt;
  }
  return result;
}

int textWidth(const FontSheet& font, std::string_view text) {
  int width = 0;
  for (const char character : text)
    width += font.advances[static_cast<std::size_t>(frameOf(character))];
  // The last character's gap is not part of the width; without the test, empty text would give -1.
  return text.empty() ? 0 : width - 1;
}

void drawText(const FontSheet& font, int x, int y, std::string_view text) {
  int pen = x;
  for (const char character : text) {
    const int frame = frameOf(character);
    // Shifted left by the frame's empty first column, so that the ink itself begins at the pen.
    if (character != ' ') renderer().drawFrame(font.sheet, pen - font::inkLeft, y, frame, false);
    pen += font.advances[static_cast<std::size_t>(frame)];
  }
}

void drawLabel(const FontSheet& font, double x, double y, std::string_view text) {
  const int left = truncToInt(std::floor(x));
  const int bottom = truncToInt(std::floor(y));
  drawText(font, left + 1, bottom, text);
  // Behind the letters, which are drawn first and so keep their pixels.
  const int width = textWidth(font, text) + 2;
  for (int pen = 0; pen < width; pen += font::frameWidth)
    renderer().drawFrame(font.sheet, left + pen, bottom, font::bandFrame, false);
}
