/*
 * Draws text from a built-in table of glyphs, each a small picture made of strings. advance gives
 * the step from one letter to the next, and both textWidth and drawText rely on it, so measured
 * and drawn widths agree. drawText first collects the whole text in a mask, then copies the mask
 * to the canvas in the outline and ink colours. Glyph rows count downward while mask and canvas
 * rows count upward, so rows are flipped on the way into the mask.
 */
#include "pixel_font.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Rows from the top of the capitals (row 0) down to the baseline (row 6) and two descender rows
// (7, 8); '#' is ink. A glyph is as wide as its longest row.
struct Glyph {
  char letter;
  // Rows left out at the end are empty views, so a capital lists seven rows and its descender rows
  // stay blank. Rows may differ in length.
  std::array<std::string_view, 9> rows;
};

// Must equal the size of Glyph::rows, since drawText indexes the rows up to this count.
constexpr int glyphRows = 9;
constexpr int baselineRow = 6;
constexpr int spaceWidth = 3;

// clang-format off
constexpr Glyph glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'a', {"", "", ".###.", "....#", ".####", "#...#", ".####"}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####."}},
    {'c', {"", "", ".###", "#...", "#...", "#...", ".###"}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"}},
    {'e', {"", "", ".###.", "#...#", "#####", "#....", ".###."}},
    {'f', {"..##", ".#..", ".#..", "###.", ".#..", ".#..", ".#.."}},
    {'g', {"", "", ".####", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'h', {"#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'i', {"#", "", "#", "#", "#", "#", "#"}},
    {'j', {"..#", "...", "..#", "..#", "..#", "..#", "..#", "#.#", ".#."}},
    {'k', {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"}},
    {'l', {"##", ".#", ".#", ".#", ".#", ".#", ".#"}},
    {'m', {"", "", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}},
    {'n', {"", "", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'o', {"", "", ".###.", "#...#", "#...#", "#...#", ".###."}},
    {'p', {"", "", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    {'q', {"", "", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"}},
    {'r', {"", "", "#.##", "##..", "#...", "#...", "#..."}},
    {'s', {"", "", ".###", "#...", ".##.", "...#", "###."}},
    {'t', {".#..", ".#..", "###.", ".#..", ".#..", ".#..", "..##"}},
    {'u', {"", "", "#...#", "#...#", "#...#", "#..##", ".##.#"}},
    {'v', {"", "", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'w', {"", "", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."}},
    {'x', {"", "", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"}},
    {'y', {"", "", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."}},
    {'z', {"", "", "#####", "...#.", "..#..", ".#...", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'.', {"", "", "", "", "", "", "#"}},
    {',', {"", "", "", "", "", ".#", ".#", "#."}},
    {'!', {"#", "#", "#", "#", "#", "", "#"}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", "", "..#.."}},
    {'\'', {"#", "#"}},
    {'"', {"#.#", "#.#"}},
    {'-', {"", "", "", "###"}},
    {':', {"", "", "#", "", "", "", "#"}},
    {';', {"", "", ".#", "", "", ".#", ".#", "#."}},
    {'(', {".#", "#.", "#.", "#.", "#.", "#.", ".#"}},
    {')', {"#.", ".#", ".#", ".#", ".#", ".#", "#."}},
};
// clang-format on

// Stands in for a letter the font lacks.
constexpr Glyph unknownGlyph = {'\0', {"###", "#.#", "#.#", "#.#", "#.#", "#.#", "###"}};

// Matches the exact character, so case matters. The result is null for a letter not in the table,
// and for a space, which callers handle before they look for a glyph.
const Glyph* findGlyph(char letter) {
  for (const Glyph& glyph : glyphs)
    if (glyph.letter == letter) return &glyph;
  return nullptr;
}

int glyphWidth(const Glyph& glyph) {
  std::size_t width = 0;
  for (const auto row : glyph.rows) width = std::max(width, row.size());
  return static_cast<int>(width);
}

// The step includes the clear column after the letter: 6 for 'A', 2 for 'i' and 4 for a space. It
// is unscaled, so callers multiply it by the scale.
int advance(char letter) {
  if (letter == ' ') return spaceWidth + 1;
  const Glyph* glyph = findGlyph(letter);
  return glyphWidth(glyph ? *glyph : unknownGlyph) + 1;
}

}  // namespace

// The clear column after the last letter is not counted. "Hi" steps 6 + 2 = 8, so it is 7 wide at
// scale 1 and 14 at scale 2. Empty text needs its own case, or the result would be negative.
int textWidth(std::string_view text, int scale) {
  int width = 0;
  for (const char letter : text) width += advance(letter);
  return text.empty() ? 0 : (width - 1) * scale;
}

// Rows 0 to 6 make seven, so capitals are 14 pixels high at scale 2.
int capHeight(int scale) {
  return (baselineRow + 1) * scale;
}

void drawText(Canvas& canvas, int x, int baseline, std::string_view text, const TextStyle& style) {
  // A scale below 1 is drawn as 1, which keeps the mask size positive.
  const int scale = std::max(1, style.scale);
  // The ink first goes into a mask with a one-pixel margin, so the outline can ring it.
  const int width = textWidth(text, scale) + 2;
  const int height = glyphRows * scale + 2;
  std::vector<bool> ink(static_cast<std::size_t>(width) * height, false);
  const auto at = [&](int mx, int my) { return static_cast<std::size_t>(my) * width + mx; };
  // Starting at 1 leaves the left margin free. For "Hi" at scale 1 the mask is 9 wide: 'H' fills
  // columns 1 to 5, 'i' sits in column 7, and column 8 is the right margin.
  int pen = 1;
  for (const char letter : text) {
    // For a space this reference falls back to the box glyph, so the test below is what keeps a
    // box from being drawn there.
    const Glyph* found = letter == ' ' ? nullptr : findGlyph(letter);
    const Glyph& glyph = found ? *found : unknownGlyph;
    if (letter != ' ') {
      for (int r = 0; r < glyphRows; ++r) {
        const std::string_view row = glyph.rows[static_cast<std::size_t>(r)];
        for (std::size_t c = 0; c < row.size(); ++c) {
          if (row[c] != '#') continue;
          // Mask row 0 is the lowest: the bottom descender row.
          const int my = 1 + (glyphRows - 1 - r) * scale;
          const int mx = pen + static_cast<int>(c) * scale;
          // Each '#' becomes a scale x scale block growing right and up from (mx, my).
          for (int sy = 0; sy < scale; ++sy)
            for (int sx = 0; sx < scale; ++sx) ink[at(mx + sx, my + sy)] = true;
        }
      }
    }
    pen += advance(letter) * scale;
  }
  // Mask row 1 + 2 * scale is the foot of the capitals.
  const int left = x - 1;
  // Mask column 1 lands on x, and the foot of the capitals on baseline. With baseline 20 and scale
  // 2, bottom is 20 - 1 - 4 = 15, and the foot, in mask row 5, is drawn on row 20.
  const int bottom = baseline - 1 - (glyphRows - 1 - baselineRow) * scale;
  if (style.outlined) {
    for (int my = 0; my < height; ++my)
      for (int mx = 0; mx < width; ++mx) {
        if (ink[at(mx, my)]) continue;
        bool touches = false;
        // Diagonal neighbours count too, so the ring closes around corners. It stays one pixel
        // thick at every scale.
        for (int dy = -1; dy <= 1 && !touches; ++dy)
          for (int dx = -1; dx <= 1 && !touches; ++dx) {
            const int nx = mx + dx;
            const int ny = my + dy;
            // The bounds come before the lookup because a column of -1 would otherwise index the
            // end of the row below.
            touches = nx >= 0 && ny >= 0 && nx < width && ny < height && ink[at(nx, ny)];
          }
        if (touches) canvas.set(left + mx, bottom + my, style.outline);
      }
  }
  // The outline skips ink pixels, so the two passes never set the same pixel. Parts beyond the
  // picture are dropped by Canvas::set.
  for (int my = 0; my < height; ++my)
    for (int mx = 0; mx < width; ++mx)
      if (ink[at(mx, my)]) canvas.set(left + mx, bottom + my, style.ink);
}
