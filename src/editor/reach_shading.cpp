#include "editor/reach_shading.h"

#include "game/controls.h"
#include "game/world/tile_map.h"

namespace {

// The pattern's texture: one light texel in each 2 x 2 square, the others never drawn.
Image dotPattern() {
  Image pattern{2, 2, std::vector<std::uint8_t>(16, 0)};
  pattern.rgba[0] = 255;
  pattern.rgba[1] = 240;
  pattern.rgba[2] = 170;
  pattern.rgba[3] = 255;
  return pattern;
}

}  // namespace

void ReachShading::step() {
  if (key_.pressed(gameKeyDown(key::W))) on_ = !on_;
}

void ReachShading::findRuns(const level::CellMap& cells) {
  runs_.clear();
  for (int row = 0; row < worldSize; ++row)
    for (int column = 0; column < worldSize; ++column) {
      if (!cells.has(row, column)) continue;
      if (!runs_.empty() && runs_.back().row == row && runs_.back().last == column - 1)
        runs_.back().last = column;
      else
        runs_.push_back({row, column, column});
    }
  cells_ = cells;
}

void ReachShading::draw(const EditorView& view, const level::CellMap& cells) {
  if (!on_) return;
  if (!cells_ || !(*cells_ == cells)) findRuns(cells);
  if (pattern_ == 0) pattern_ = renderer().createTexture(dotPattern());
  const CellSpan span = view.visibleCells();
  quads_.clear();
  for (const Run& run : runs_) {
    if (run.row < span.firstRow || run.row > span.lastRow || run.last < span.firstColumn ||
        run.first > span.lastColumn)
      continue;
    const ViewArea area = view.cellsArea({run.row, run.row, run.first, run.last});
    // A texel a view unit, wherever the run lies, so that the runs' dots line up.
    const auto x0 = static_cast<float>(area.x0);
    const auto y0 = static_cast<float>(area.y0);
    const auto x1 = static_cast<float>(area.x1);
    const auto y1 = static_cast<float>(area.y1);
    quads_.push_back({x0, y0, x1, y1, x0 / 2.0f, y0 / 2.0f, x1 / 2.0f, y1 / 2.0f});
  }
  renderer().drawQuads(pattern_, quads_);
}
