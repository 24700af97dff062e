#include <array>
#include <string>
#include <string_view>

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

// Arrows in eight directions, in the mark's colours. The arrow to the right and the one up and
// to the right are drawn; the others are them turned by quarter turns.
using ArrowPicture = std::array<std::string_view, 8>;
// clang-format off
constexpr ArrowPicture arrowRight = {
    "...##...",
    "...#r#..",
    "####rr#.",
    "#rrrrrr#",
    "#rrrrrr#",
    "####rr#.",
    "...#r#..",
    "...##...",
};
constexpr ArrowPicture arrowUpRight = {
    "..######",
    "..#rrrr#",
    "...#rrr#",
    "..#rrrr#",
    ".#rrr#r#",
    "#rrr#.##",
    "#rr#....",
    "###.....",
};
// clang-format on

// The picture turned a quarter turn anticlockwise: the right edge becomes the top.
ArrowPicture quarterTurn(const ArrowPicture& picture, std::array<std::string, 8>& rows) {
  for (int r = 0; r < 8; ++r) {
    rows[static_cast<std::size_t>(r)].assign(8, '.');
    for (int c = 0; c < 8; ++c)
      rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] =
          picture[static_cast<std::size_t>(c)][static_cast<std::size_t>(7 - r)];
  }
  ArrowPicture turned{};
  for (int r = 0; r < 8; ++r)
    turned[static_cast<std::size_t>(r)] = rows[static_cast<std::size_t>(r)];
  return turned;
}

void drawArrow(Canvas& sheet, int left, const ArrowPicture& picture) {
  // The top row of the picture is the frame's highest of the eight middle rows.
  const int top = (font::frameHeight + 8) / 2 - 1;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const char pixel = picture[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
      if (pixel == '#') sheet.set(left + c, top - r, palette::ink);
      if (pixel == 'r') sheet.set(left + c, top - r, markRed);
    }
}

void drawArrows(Canvas& sheet) {
  // Each turn's rows live as long as the pictures that look into them.
  std::array<std::array<std::string, 8>, font::arrowCount> turns;
  std::array<ArrowPicture, font::arrowCount> arrows{};
  arrows[0] = arrowRight;
  arrows[1] = arrowUpRight;
  for (int k = 2; k < font::arrowCount; ++k)
    arrows[static_cast<std::size_t>(k)] =
        quarterTurn(arrows[static_cast<std::size_t>(k - 2)], turns[static_cast<std::size_t>(k)]);
  for (int k = 0; k < font::arrowCount; ++k)
    drawArrow(sheet, (font::arrowFrame + k) * font::frameWidth,
              arrows[static_cast<std::size_t>(k)]);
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
  drawArrows(sheet);
  sheet.writeTga(folder / font::picturePath);
}
