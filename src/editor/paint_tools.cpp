#include "editor/paint_tools.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "editor/cell_line.h"
#include "game/controls.h"
#include "game/game_state.h"
#include "game/world/tile_map.h"
#include "platform/platform.h"
#include "platform/renderer.h"

namespace {

// What the middle button paints: the see-through twin of a solid brush.
std::int32_t counterpart(std::int32_t brush) {
  switch (brush) {
    case Block:
      return BlockB;
    case BlockBig:
      return BlockBigB;
    case Rock:
      return RockB;
    default:
      return Empty;
  }
}

bool background(std::int32_t code) {
  return code == BlockB || code == BlockBigB || code == RockB;
}

bool insideEditableArea(GridCell cell) {
  return cell.row >= 1 && cell.row < worldSize && cell.column >= 1 && cell.column < worldSize;
}

std::size_t indexOf(std::int64_t row, std::int64_t column) {
  return static_cast<std::size_t>(row * worldSize + column);
}

// What the buttons held now paint; none when none is held.
std::optional<std::int32_t> buttonValue() {
  if (platform().mouseButtonDown(mouse::Right)) return Empty;
  if (platform().mouseButtonDown(mouse::Middle)) return counterpart(gameState.editorBrush);
  if (platform().mouseButtonDown(mouse::Left)) return gameState.editorBrush;
  return std::nullopt;
}

// A texture of one opaque colour, for outlines.
std::uint32_t colourTexture(std::array<std::uint8_t, 3> colour) {
  return renderer().createTexture(Image{1, 1, {colour[0], colour[1], colour[2], 255}});
}

}  // namespace

bool anyMouseButtonDown() {
  return platform().mouseButtonDown(mouse::Left) || platform().mouseButtonDown(mouse::Middle) ||
         platform().mouseButtonDown(mouse::Right);
}

void PaintTools::step(GridCell pointer, bool painting, EditHistory& history) {
  const bool held = painting && anyMouseButtonDown();
  if (held && !held_) press(pointer, history);
  if (held) corner_ = pointer;
  if (held && drag_ == Drag::Stroke) stroke(pointer, history);
  if (!held && held_) release(pointer, history);
  held_ = held;
  stepKeys(pointer);
}

void PaintTools::press(GridCell pointer, EditHistory& history) {
  anchor_ = pointer;
  corner_ = pointer;
  previous_.reset();
  if (controlHeld() && shiftHeld() && platform().mouseButtonDown(mouse::Left)) {
    drag_ = Drag::Select;
    return;
  }
  selection_.reset();
  if (controlHeld()) {
    drag_ = Drag::Fill;
    fillValue_ = buttonValue().value_or(Empty);
    return;
  }
  drag_ = Drag::Stroke;
  if (!shiftHeld() || !lastPainted_) return;
  // The line begins a stroke like any other, and so belongs to its step of the history.
  history.nameEdit("line");
  const std::int32_t value = buttonValue().value_or(Empty);
  wide_ = gameKeyDown(key::A);
  forEachCellOnLine(*lastPainted_, pointer,
                    [&](GridCell cell) { paintBlock(cell, value, history); });
  previous_ = pointer;
}

void PaintTools::stroke(GridCell pointer, EditHistory& history) {
  const std::int32_t value = buttonValue().value_or(Empty);
  wide_ = gameKeyDown(key::A);
  forEachCellOnLine(previous_.value_or(pointer), pointer,
                    [&](GridCell cell) { paintBlock(cell, value, history); });
  previous_ = pointer;
  if (insideEditableArea(pointer)) lastPainted_ = pointer;
}

void PaintTools::release(GridCell pointer, EditHistory& history) {
  corner_ = pointer;
  const CellSpan area = between(anchor_, corner_);
  if (drag_ == Drag::Fill) {
    wide_ = false;
    history.nameEdit("rectangle");
    for (std::int64_t row = std::max<std::int64_t>(area.firstRow, 1);
         row <= std::min<std::int64_t>(area.lastRow, worldSize - 1); ++row)
      for (std::int64_t column = std::max<std::int64_t>(area.firstColumn, 1);
           column <= std::min<std::int64_t>(area.lastColumn, worldSize - 1); ++column)
        paintCell(row, column, fillValue_, history);
  } else if (drag_ == Drag::Select) {
    // Only the part inside the world can be copied.
    const CellSpan inWorld{std::max<std::int64_t>(area.firstRow, 0),
                           std::min<std::int64_t>(area.lastRow, worldSize - 1),
                           std::max<std::int64_t>(area.firstColumn, 0),
                           std::min<std::int64_t>(area.lastColumn, worldSize - 1)};
    if (inWorld.firstRow <= inWorld.lastRow && inWorld.firstColumn <= inWorld.lastColumn)
      selection_ = inWorld;
  }
  drag_ = Drag::None;
  previous_.reset();
}

void PaintTools::stepKeys(GridCell pointer) {
  if (emptyOnlyKey_.pressed(gameKeyDown(key::E)))
    backgroundIntoEmptyOnly_ = !backgroundIntoEmptyOnly_;
  const bool inWorld = pointer.row >= 0 && pointer.row < worldSize && pointer.column >= 0 &&
                       pointer.column < worldSize &&
                       gameState.tileMap.size() == std::size_t{worldSize} * worldSize;
  if (gameKeyDown(key::P) && inWorld) {
    const std::int32_t code = gameState.tileMap[indexOf(pointer.row, pointer.column)];
    if (code >= Empty && code <= Rock) gameState.editorBrush = code;
  }
}

// The cell, or with 'A' the 3 x 3 block around it. The cell itself lies in rows and columns 1 to
// 499, so only the far edges of the block can fall off the grid.
void PaintTools::paintBlock(GridCell cell, std::int32_t value, EditHistory& history) const {
  if (!insideEditableArea(cell)) return;
  if (!wide_) {
    paintCell(cell.row, cell.column, value, history);
    return;
  }
  for (std::int64_t row = cell.row - 1; row <= cell.row + 1; ++row)
    for (std::int64_t column = cell.column - 1; column <= cell.column + 1; ++column)
      if (row < worldSize && column < worldSize) paintCell(row, column, value, history);
}

void PaintTools::paintCell(std::int64_t row, std::int64_t column, std::int32_t value,
                           EditHistory& history) const {
  std::int32_t& cell = gameState.tileMap[indexOf(row, column)];
  if (backgroundIntoEmptyOnly_ && background(value) && cell != Empty) return;
  history.noteCell(indexOf(row, column), cell, value);
  cell = value;
}

void PaintTools::copySelection() {
  if (!selection_) return;
  const CellSpan& area = *selection_;
  Copy copy;
  copy.rows = area.lastRow - area.firstRow + 1;
  copy.columns = area.lastColumn - area.firstColumn + 1;
  for (std::int64_t row = area.lastRow; row >= area.firstRow; --row)
    for (std::int64_t column = area.firstColumn; column <= area.lastColumn; ++column)
      copy.codes.push_back(gameState.tileMap[indexOf(row, column)]);
  report_ = "Copied " + std::to_string(copy.columns) + " x " + std::to_string(copy.rows) + " cells";
  copy_ = std::move(copy);
}

void PaintTools::paste(GridCell pointer, EditHistory& history) {
  if (!copy_) return;
  history.closeEdit();
  history.nameEdit("paste");
  const Copy& copy = *copy_;
  for (std::int64_t r = 0; r < copy.rows; ++r)
    for (std::int64_t c = 0; c < copy.columns; ++c) {
      const GridCell cell{pointer.row - r, pointer.column + c};
      if (!insideEditableArea(cell)) continue;
      std::int32_t& code = gameState.tileMap[indexOf(cell.row, cell.column)];
      const std::int32_t pasted = copy.codes[static_cast<std::size_t>(r * copy.columns + c)];
      history.noteCell(indexOf(cell.row, cell.column), code, pasted);
      code = pasted;
    }
  history.closeEdit();
  report_ = "Pasted " + std::to_string(copy.columns) + " x " + std::to_string(copy.rows) + " cells";
}

CellSpan PaintTools::between(GridCell a, GridCell b) {
  return {std::min(a.row, b.row), std::max(a.row, b.row), std::min(a.column, b.column),
          std::max(a.column, b.column)};
}

std::string PaintTools::takeReport() {
  return std::exchange(report_, {});
}

void PaintTools::drawOutlines(const EditorView& view) {
  const auto outline = [&view](std::uint32_t texture, const CellSpan& cells) {
    const ViewArea area = view.cellsArea(cells);
    const auto x0 = static_cast<float>(area.x0);
    const auto y0 = static_cast<float>(area.y0);
    const auto x1 = static_cast<float>(area.x1);
    const auto y1 = static_cast<float>(area.y1);
    // A line one view unit wide just inside each edge.
    const std::array<TexturedQuad, 4> sides{{{x0, y0, x1, y0 + 1.0f, 0.0f, 0.0f, 1.0f, 1.0f},
                                             {x0, y1 - 1.0f, x1, y1, 0.0f, 0.0f, 1.0f, 1.0f},
                                             {x0, y0, x0 + 1.0f, y1, 0.0f, 0.0f, 1.0f, 1.0f},
                                             {x1 - 1.0f, y0, x1, y1, 0.0f, 0.0f, 1.0f, 1.0f}}};
    renderer().drawQuads(texture, sides);
  };
  if (drag_ == Drag::Fill) {
    if (fillOutline_ == 0) fillOutline_ = colourTexture({250, 210, 60});
    outline(fillOutline_, between(anchor_, corner_));
  }
  const std::optional<CellSpan> selected =
      drag_ == Drag::Select ? std::optional(between(anchor_, corner_)) : selection_;
  if (selected) {
    if (selectionOutline_ == 0) selectionOutline_ = colourTexture({240, 240, 240});
    outline(selectionOutline_, *selected);
  }
}
