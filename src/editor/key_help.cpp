#include "editor/key_help.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "editor/editor_keys.h"
#include "platform/platform.h"
#include "platform/renderer.h"

namespace {

constexpr int viewWidth = 400;
constexpr int viewHeight = 300;
constexpr int columnWidth = viewWidth / 2;
constexpr int margin = 4;
constexpr int gap = 6;
constexpr std::size_t keyCount = std::size(editorKeys);
constexpr std::size_t rowCount = (keyCount + 1) / 2;

// The first column holds the first half of the table, the second the rest; each its keys, then
// what they do, lined up after the widest of its keys.
void drawColumn(const FontSheet& font, std::size_t first, std::size_t last, int left) {
  int keysWidth = 0;
  for (std::size_t k = first; k < last; ++k)
    keysWidth = std::max(keysWidth, textWidth(font, editorKeys[k].keys));
  for (std::size_t k = first; k < last; ++k) {
    const int y = viewHeight - margin - static_cast<int>(k - first + 1) * font::frameHeight;
    drawText(font, left + margin, y, editorKeys[k].keys);
    drawText(font, left + margin + keysWidth + gap, y, editorKeys[k].does);
  }
}

}  // namespace

void KeyHelp::step() {
  if (key_.pressed(keyDown(key::F12) || keyDown(key::QuestionMark))) shown_ = !shown_;
}

void KeyHelp::draw(const FontSheet& font) const {
  if (!shown_) return;
  drawColumn(font, 0, rowCount, 0);
  drawColumn(font, rowCount, keyCount, columnWidth);
  // Behind the letters, which are drawn first and so keep their pixels.
  const int bottom = viewHeight - 2 * margin - static_cast<int>(rowCount) * font::frameHeight;
  for (int y = bottom; y < viewHeight; y += font::frameHeight)
    for (int x = 0; x < viewWidth; x += font::frameWidth)
      renderer().drawFrame(font.sheet, x, y, font::bandFrame, false);
}
