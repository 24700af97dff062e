#include <string>

#include "assets.h"
#include "canvas.h"
#include "editor/font_layout.h"
#include "pixel_font.h"
#include "sprite_paint.h"

namespace {

// Pale letters on a dark band, readable over any part of the world.
constexpr Rgba letterInk{240, 232, 214, 255};
constexpr Rgba bandColour{20, 18, 30, 255};
constexpr Rgba markRed{226, 60, 56, 255};

// An arrow pointing down at what it marks, its tip in the middle of the frame's bottom rows.
void drawMark(Canvas& sheet, int left) {
  // clang-format off
  constexpr const char* rows[] = {
      "..####..",
      "..#rr#..",
      "..#rr#..",
      "..#rr#..",
      "..#rr#..",
      "###rr###",
      "#rrrrrr#",
      ".#rrrr#.",
      "..#rr#..",
      "...##...",
  };
  // clang-format on
  constexpr int rowCount = sizeof rows / sizeof rows[0];
  for (int r = 0; r < rowCount; ++r)
    for (int c = 0; c < font::frameWidth; ++c) {
      const char pixel = rows[r][c];
      // The top row of the picture is the frame's highest.
      const int y = font::frameHeight - 1 - r;
      if (pixel == '#') sheet.set(left + c, y, palette::ink);
      if (pixel == 'r') sheet.set(left + c, y, markRed);
    }
}

}  // namespace

void makeEditorFont(const std::filesystem::path& folder) {
  Canvas sheet(font::frameWidth * font::frameCount, font::frameHeight);
  const TextStyle style{letterInk, letterInk, false, 1};
  for (int k = 0; k < font::characterCount; ++k) {
    const char character = static_cast<char>(font::firstCharacter + k);
    drawText(sheet, k * font::frameWidth + font::inkLeft, font::baseline, std::string(1, character),
             style);
  }
  sheet.fillRect(font::bandFrame * font::frameWidth, 0, font::frameWidth, font::frameHeight,
                 bandColour);
  drawMark(sheet, font::markFrame * font::frameWidth);
  sheet.writeTga(folder / font::picturePath);
}
